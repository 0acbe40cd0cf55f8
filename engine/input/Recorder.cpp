#include "engine/input/Recorder.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"

namespace velmoro {

namespace {

// Draws the bot may make in one render step before the count is given up as a fault
constexpr int kMaxSkip = 4096;

const char* KindName(PointerKind k) {
    switch (k) {
    case PointerKind::Press: return "press";
    case PointerKind::Move: return "move";
    case PointerKind::Release: return "release";
    case PointerKind::Cancel: return "cancel";
    }
    return "press";
}

bool KindOf(const std::string& name, PointerKind& out) {
    for (PointerKind k : {PointerKind::Press, PointerKind::Move, PointerKind::Release, PointerKind::Cancel})
        if (name == KindName(k)) {
            out = k;
            return true;
        }
    return false;
}

void RemoveHooks(std::vector<int>& hooks) {
    for (int id : hooks) Runtime::Get().RemoveHook(id);
    hooks.clear();
}

} // namespace

// [SECTION] Recording

SessionRecorder::~SessionRecorder() { Finish(); }

bool SessionRecorder::Start(const std::filesystem::path& file, nlohmann::json header) {
    out_.open(file, std::ios::out | std::ios::trunc);
    if (!out_) {
        Log::Error("record: cannot write \"" + file.string() + "\"");
        return false;
    }
    file_ = file;
    open_ = true;
    header["velmoro-session"] = kSessionVersion;
    Write(header);
    lastRealtime_ = Time::realtimeSinceStartup();
    lastOffline_ = Reachability::forcedOffline();
    Input::SetObserver([this](const PointerEvent& e) {
        Write({{"t", ticks_}, {"s", Input::step()}, {"k", KindName(e.kind)}, {"f", e.fingerId}, {"x", e.position.x},
               {"y", e.position.y}, {"due", e.dueStep}});
    });
    hooks_.push_back(Runtime::Get().AddHook(Runtime::Hook::FrameStart, [this] {
        Tick();
        const bool offline = Reachability::forcedOffline();
        if (offline != lastOffline_) Write({{"t", ticks_}, {"s", Input::step()}, {"net", offline}});
        lastOffline_ = offline;
    }));
    hooks_.push_back(Runtime::Get().AddHook(Runtime::Hook::Paused, [this] { Tick(); }));
    return true;
}

void SessionRecorder::Tick() {
    ++ticks_;
    const double now = Time::realtimeSinceStartup();
    const float dt = static_cast<float>(now - lastRealtime_);
    lastRealtime_ = now;
    if (dt != lastDt_) Write({{"tick", ticks_}, {"dt", dt}});
    lastDt_ = dt;
}

void SessionRecorder::BeginOutsideDraws() {
    if (open_) before_ = Random::Engine();
}

void SessionRecorder::EndOutsideDraws() {
    if (!open_ || before_ == Random::Engine()) return;
    int draws = 0;
    while (!(before_ == Random::Engine()) && draws < kMaxSkip) {
        before_();
        ++draws;
    }
    if (draws == kMaxSkip) Log::Error("record: the bot's draws of the generator could not be counted; the replay will differ");
    Write({{"t", ticks_}, {"s", Input::step()}, {"skip", draws}});
}

void SessionRecorder::Finish() {
    if (!open_) return;
    open_ = false;
    Input::SetObserver(nullptr);
    RemoveHooks(hooks_);
    out_ << nlohmann::json{{"end", ticks_}}.dump() << '\n';
    out_.close();
    if (!out_) Log::Error("record: \"" + file_.string() + "\" could not be written in full");
}

void SessionRecorder::Write(const nlohmann::json& line) {
    if (!open_) return;
    // A line at a time, so a session that crashes keeps what led up to it
    out_ << line.dump() << '\n';
    out_.flush();
}

// [SECTION] Replay

SessionReplay::~SessionReplay() { RemoveHooks(hooks_); }

bool SessionReplay::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read \"" + file.string() + "\"";
        return false;
    }
    std::string text;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = file.string() + " line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, text)) {
        ++number;
        if (text.empty()) continue;
        auto line = nlohmann::json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object()) return fail("not a JSON object");
        if (number == 1) {
            if (!line.contains("velmoro-session")) return fail("not a recorded session");
            if (line["velmoro-session"] != kSessionVersion)
                return fail("session format " + line["velmoro-session"].dump() + ", this build reads " +
                            std::to_string(kSessionVersion));
            header_ = line;
            continue;
        }
        // A line cut short by a kill is the last one: what came before it still replays
        auto number64 = [&](const char* key, int64_t& out) {
            if (!line.contains(key) || !line[key].is_number_integer()) return false;
            out = line[key].get<int64_t>();
            return true;
        };
        int64_t step = 0, tick = 0;
        if (line.contains("end")) {
            if (!number64("end", end_) || end_ < 0) return fail("bad end");
        } else if (line.contains("dt")) {
            if (!number64("tick", tick) || !line["dt"].is_number() || line["dt"].get<double>() < 0 ||
                line["dt"].get<double>() > 60)
                return fail("bad frame time");
            dts_.emplace_back(tick, line["dt"].get<float>());
        } else if (!number64("s", step) || !number64("t", tick)) {
            return fail("no step");
        } else if (line.contains("net")) {
            if (!line["net"].is_boolean()) return fail("bad net");
            nets_.push_back({step, line["net"].get<bool>()});
        } else if (line.contains("skip")) {
            int64_t n = 0;
            if (!number64("skip", n) || n < 0 || n > kMaxSkip) return fail("bad skip");
            skips_.emplace_back(step, static_cast<int>(n));
        } else {
            PointerEvent e;
            int64_t finger = 0;
            if (!line.contains("k") || !line["k"].is_string() || !KindOf(line["k"].get<std::string>(), e.kind))
                return fail("unknown event");
            if (!number64("f", finger) || !number64("due", e.dueStep) || !line.contains("x") || !line["x"].is_number() ||
                !line.contains("y") || !line["y"].is_number() || finger < 0 || finger > 9)
                return fail("bad pointer event");
            e.fingerId = static_cast<int>(finger);
            e.position = {line["x"].get<float>(), line["y"].get<float>()};
            events_.push_back({step, e});
        }
        if (tick > lastTick_) lastTick_ = tick;
    }
    if (header_.is_null()) return fail("empty file");
    return true;
}

float SessionReplay::DtOf(int64_t tick) const {
    float dt = 1.0f / 60.0f;
    for (const auto& [from, value] : dts_) {
        if (from > tick) break;
        dt = value;
    }
    return dt;
}

void SessionReplay::Start() {
    hooks_.push_back(Runtime::Get().AddHook(Runtime::Hook::FrameStart, [this] { FrameStart(); }));
    hooks_.push_back(Runtime::Get().AddHook(Runtime::Hook::Render, [this] { Render(); }));
}

void SessionReplay::FrameStart() {
    const int64_t now = Input::step();
    while (nextNet_ < nets_.size() && nets_[nextNet_].step <= now) Reachability::SetForcedOffline(nets_[nextNet_++].offline);
    while (nextEvent_ < events_.size() && events_[nextEvent_].step <= now) Input::QueueRecorded(events_[nextEvent_++].event);
}

void SessionReplay::Render() {
    const int64_t now = Input::step();
    while (nextSkip_ < skips_.size() && skips_[nextSkip_].first <= now)
        Random::Engine().discard(static_cast<unsigned long long>(skips_[nextSkip_++].second));
}

} // namespace velmoro
