/*
 * Writes a play session to a file as it happens, and feeds such a file back into later frames. The
 * recorder listens through the input observer and the frame hooks and writes a line when something
 * happens or changes. The replay parses the whole file first, sorting lines into separate lists,
 * then hands them out as Input::step() reaches the step noted on each. Those lists are walked once
 * from the front, so they rely on the file being in the order it was recorded. Load or Read must
 * therefore come before Start, and the hooks hold a pointer to their object until it removes them.
 */
#include "engine/input/Recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/Runtime.h"
#include "engine/platform/JsonDepth.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"

namespace velmoro {

namespace {

// Draws the bot may make in one render step before the count is given up as a fault
constexpr int kMaxSkip = 4096;
// A header holds the store's values (nested up to 64 levels) three levels down; deeper is not ours
constexpr int kMaxSessionDepth = 80;

const char* KindName(PointerKind k) {
    switch (k) {
    case PointerKind::Press: return "press";
    case PointerKind::Move: return "move";
    case PointerKind::Release: return "release";
    case PointerKind::Cancel: return "cancel";
    }
    return "press";
}

// Compares against KindName, so reading and writing share one set of names. An unknown name leaves
// out untouched.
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
    // Must be set before the header is written, since Write does nothing while the recording is
    // closed.
    open_ = true;
    header["velmoro-session"] = kSessionVersion;
    Write(header);
    if (failed_) return false;
    // Baselines for the first tick: its length is measured from here, and a net line appears only
    // when the offline state differs from this one.
    lastRealtime_ = Time::realtimeSinceStartup();
    lastOffline_ = Reachability::forcedOffline();
    Input::SetObserver([this](const PointerEvent& e) {
        Write({{"t", ticks_}, {"s", Input::step()}, {"k", KindName(e.kind)}, {"f", e.fingerId}, {"x", e.position.x},
               {"y", e.position.y}, {"due", e.dueStep}});
    });
    hooks_.push_back(Runtime::Get().AddHook(Runtime::Hook::FrameStart, [this] {
        // The tick is counted first, so a net line written in this frame carries this frame's
        // number.
        Tick();
        const bool offline = Reachability::forcedOffline();
        if (offline != lastOffline_) Write({{"t", ticks_}, {"s", Input::step()}, {"net", offline}});
        lastOffline_ = offline;
    }));
    // Paused frames count as ticks as well, so their time does not pile up in the first frame
    // after the pause.
    hooks_.push_back(Runtime::Get().AddHook(Runtime::Hook::Paused, [this] { Tick(); }));
    return true;
}

void SessionRecorder::Tick() {
    ++ticks_;
    const double now = Time::realtimeSinceStartup();
    const float dt = static_cast<float>(now - lastRealtime_);
    lastRealtime_ = now;
    // Written only on change: ticks 1 to 3 of 0.016 s and tick 4 of 0.033 s give two lines, for
    // ticks 1 and 4. The starting lastDt_ of -1 makes the first tick differ.
    if (dt != lastDt_) Write({{"tick", ticks_}, {"dt", dt}});
    lastDt_ = dt;
}

// Copies the whole generator state, which EndOutsideDraws later winds forward to count the draws.
// The two calls must come as a pair around the same code.
void SessionRecorder::BeginOutsideDraws() {
    if (open_) before_ = Random::Engine();
}

void SessionRecorder::EndOutsideDraws() {
    if (!open_ || before_ == Random::Engine()) return;
    int draws = 0;
    // Steps the saved copy until its state equals the live engine: after three draws it matches on
    // the third pass and draws is 3. The limit ends the search when the engine was reseeded in
    // between and the copy would not get there in reasonable time.
    while (!(before_ == Random::Engine()) && draws < kMaxSkip) {
        before_();
        ++draws;
    }
    if (draws == kMaxSkip) Log::Error("record: the bot's draws of the generator could not be counted; the replay will differ");
    Write({{"t", ticks_}, {"s", Input::step()}, {"skip", draws}});
}

bool SessionRecorder::Finish() {
    if (!open_) return !failed_;
    // The end line has to go out while open_ is still true. After that, clearing it makes a second
    // Finish, such as the destructor's, only return the result.
    Write({{"end", ticks_}});
    open_ = false;
    // The observer and the hooks capture this, so both must be gone before the recorder is.
    Input::SetObserver(nullptr);
    RemoveHooks(hooks_);
    out_.close();
    // Closing can still fail to write out buffered data; failed_ keeps an earlier failure from
    // being logged twice.
    if (!out_ && !failed_) Fail();
    return !failed_;
}

void SessionRecorder::Write(const nlohmann::json& line) {
    if (!open_ || failed_) return;
    // A line at a time, so a session that crashes keeps what led up to it
    out_ << line.dump() << '\n';
    out_.flush();
    if (!out_) Fail();
}

void SessionRecorder::Fail() {
    // From here on Write returns at once, so the error is logged a single time.
    failed_ = true;
    Log::Error("record: \"" + file_.string() + "\" could not be written in full (" + std::strerror(errno) +
               "); the recording stops here");
}

// [SECTION] Replay

SessionReplay::~SessionReplay() { RemoveHooks(hooks_); }

bool SessionReplay::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read \"" + file.string() + "\"";
        return false;
    }
    return Read(in, file.string(), error);
}

// Adds to the lists as it goes, so what earlier lines gave remains after a failure; use a new
// object for each file.
bool SessionReplay::Read(std::istream& in, const std::string& name, std::string& error) {
    std::string text;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = name + " line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, text)) {
        // Blank lines count too, so the number in an error matches the line in the file.
        ++number;
        // The recorder ends every line it writes: one without its end was cut by a kill
        const bool cut = in.eof();
        if (text.empty()) continue;
        // Measured on the raw text, so a line nested too deep never reaches the parser.
        const bool tooDeep = JsonDepth(text, kMaxSessionDepth) > kMaxSessionDepth;
        nlohmann::json line = tooDeep ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
        if (tooDeep || line.is_discarded() || !line.is_object()) {
            // A cut object lacks its closing brace and fails to parse. That is forgiven only once
            // a header was read; with the header itself cut there is nothing to replay.
            if (cut && !header_.is_null()) {
                Log::Error("replay: " + name + " line " + std::to_string(number) +
                           " was cut short (the game was stopped while recording); the lines before it replay");
                break;
            }
            return fail(tooDeep ? "nested deeper than " + std::to_string(kMaxSessionDepth) + " levels"
                                : "not a JSON object");
        }
        if (number == 1) {
            const auto version = line.find("velmoro-session");
            if (version == line.end()) return fail("not a recorded session");
            if (*version != kSessionVersion)
                return fail("session format " + version->dump() + ", this build reads " + std::to_string(kSessionVersion));
            header_ = std::move(line);
            continue;
        }
        // Stays 0 for the end line, which therefore does not raise lastTick_.
        int64_t tick = 0;
        if (const std::string problem = ReadLine(line, tick); !problem.empty()) return fail(problem);
        if (tick > lastTick_) lastTick_ = tick;
    }
    if (header_.is_null()) return fail("empty file");
    return true;
}

// The kind of line is told by the keys it has, tested in order: end, then dt, and only the
// remaining kinds need both s and t.
std::string SessionReplay::ReadLine(const nlohmann::json& line, int64_t& tick) {
    auto number64 = [&](const char* key, int64_t& out) {
        const auto it = line.find(key);
        // Whole numbers only: 5.0 is stored as a float and is refused.
        if (it == line.end() || !it->is_number_integer()) return false;
        out = it->get<int64_t>();
        return true;
    };
    auto number = [&](const char* key, double low, double high, double& out) {
        const auto it = line.find(key);
        if (it == line.end() || !it->is_number()) return false;
        out = it->get<double>();
        return out >= low && out <= high;
    };
    int64_t step = 0;
    if (line.contains("end")) {
        if (!number64("end", end_) || end_ < 0) return "bad end";
    } else if (line.contains("dt")) {
        double dt = 0;
        if (!number64("tick", tick) || !number("dt", 0, 60, dt)) return "bad frame time";
        dts_.emplace_back(tick, static_cast<float>(dt));
    } else if (!number64("s", step) || !number64("t", tick)) {
        return "no step";
    } else if (const auto net = line.find("net"); net != line.end()) {
        if (!net->is_boolean()) return "bad net";
        nets_.push_back({step, net->get<bool>()});
    } else if (line.contains("skip")) {
        int64_t n = 0;
        if (!number64("skip", n) || n < 0 || n > kMaxSkip) return "bad skip";
        skips_.emplace_back(step, static_cast<int>(n));
    } else {
        PointerEvent e;
        const auto kind = line.find("k");
        if (kind == line.end() || !kind->is_string() || !KindOf(kind->get<std::string>(), e.kind)) return "unknown event";
        int64_t finger = 0;
        double x = 0, y = 0;
        // Positions are screen points: far outside any screen is not a touch the game recorded
        constexpr double kFar = 1e6;
        if (!number64("f", finger) || !number64("due", e.dueStep) || !number("x", -kFar, kFar, x) ||
            !number("y", -kFar, kFar, y) || finger < 0 || finger > 9)
            return "bad pointer event";
        e.fingerId = static_cast<int>(finger);
        e.position = {static_cast<float>(x), static_cast<float>(y)};
        // Two steps are kept: the one in which the event was queued, which decides when to hand it
        // over, and its own dueStep, which decides when it applies.
        events_.push_back({step, e});
    }
    return {};
}

// The last entry at or before the tick wins. With entries at ticks 1 and 4, tick 3 uses the first
// and tick 4 the second; before any entry a tick lasts 1/60 s.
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

// An event noted at step 7 is queued at the first frame start where the count is 7 or more.
// Several can go in one frame, in file order.
void SessionReplay::FrameStart() {
    const int64_t now = Input::step();
    while (nextNet_ < nets_.size() && nets_[nextNet_].step <= now) Reachability::SetForcedOffline(nets_[nextNet_++].offline);
    while (nextEvent_ < events_.size() && events_[nextEvent_].step <= now) Input::QueueRecorded(events_[nextEvent_++].event);
}

void SessionReplay::Render() {
    // The recorded driver does not run here, so its draws are thrown away to bring the generator
    // to the same state.
    const int64_t now = Input::step();
    while (nextSkip_ < skips_.size() && skips_[nextSkip_].first <= now)
        Random::Engine().discard(static_cast<unsigned long long>(skips_[nextSkip_++].second));
}

} // namespace velmoro
