/*
 * Writes and reads back the header of a recorded session. Header gathers the seed, the flags and
 * the raw store into JSON; ApplyHeader checks that JSON field by field and copies it into the
 * flags; RestoreStore then fills the open store from it. ApplyHeader must have succeeded before
 * RestoreStore runs, because the latter reads the entries without testing their form.
 */
#include "Session.h"

#include <cstdlib>
#include <limits>
#include <type_traits>

#include "engine/platform/Log.h"
#include "engine/save/SaveStore.h"

namespace velmoro::session {

nlohmann::json Header(const Flags& flags) {
    const game::LaunchOptions& o = *flags.options;
    nlohmann::json store = nlohmann::json::object();
    for (const auto& key : SaveStore::Default().Keys())
        if (auto raw = SaveStore::Default().LoadRaw(key)) store[key] = *raw;
    // "bot", "headless" and "net-flaps" are written for the record only: ApplyHeader sets those
    // three itself.
    return {{"seed", o.seed},
            {"flags",
             {{"bot", o.bot},
              {"headless", o.headless},
              {"ads", o.ads},
              {"offline", o.offline},
              {"consent", o.consent},
              {"analytics", o.analytics},
              {"push", o.push},
              {"scene", o.scene},
              {"stages", o.stages},
              {"frames", flags.frames},
              {"seconds", flags.seconds},
              {"net-flaps", flags.netFlaps}}},
            {"store", store}};
}

namespace {

// Typed reads of a recorded header: a field of the wrong type or range is a problem in words,
// never an exception
class HeaderReader {
public:
    explicit HeaderReader(const nlohmann::json& object) : object_(object) {}

    // A missing key leaves `out` as it was. After the first problem later reads do nothing, so a
    // caller can read many fields in a row and ask problem() once.
    template <class T>
    void Read(const char* key, T& out) {
        const auto it = object_.find(key);
        if (it == object_.end() || !problem_.empty()) return;
        if constexpr (std::is_same_v<T, bool>) {
            if (!it->is_boolean()) return Refuse(key, "true or false");
            out = it->get<bool>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!it->is_string()) return Refuse(key, "text");
            out = it->get<std::string>();
        } else if constexpr (std::is_same_v<T, uint64_t>) {
            // The JSON parser stores a whole number without a minus sign as unsigned, so both -1
            // and 1.5 are refused.
            if (!it->is_number_unsigned()) return Refuse(key, "a whole number from 0");
            out = it->get<uint64_t>();
        }
    }
    // A whole number from -1 (not given) to high
    void ReadCount(const char* key, long long high, long long& out) {
        const auto it = object_.find(key);
        if (it == object_.end() || !problem_.empty()) return;
        // The type is tested first, because get on text or a list would throw.
        if (!it->is_number_integer() || it->get<int64_t>() < -1 || it->get<int64_t>() > high)
            return Refuse(key, "a whole number from -1 to " + std::to_string(high));
        out = it->get<int64_t>();
    }
    // A number from low to high, or -1 (not given)
    void ReadNumber(const char* key, double low, double high, double& out) {
        const auto it = object_.find(key);
        if (it == object_.end() || !problem_.empty()) return;
        const std::string expected = "-1 or a number from " + Number(low) + " to " + Number(high);
        if (!it->is_number()) return Refuse(key, expected);
        const double value = it->get<double>();
        // -1 passes although it lies below low: with low 0, -1 is taken and -0.5 refused.
        if (value != -1 && !(value >= low && value <= high)) return Refuse(key, expected);
        out = value;
    }
    const std::string& problem() const { return problem_; }

private:
    // Drops the padding of std::to_string: 1e6 gives "1000000.000000", then "1000000.", then
    // "1000000". The trimming stops at the point, so the zeros of the whole part stay.
    static std::string Number(double v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }
    // The key must be present, as the readers have made sure. At most 40 characters of the value
    // are quoted.
    void Refuse(const char* key, const std::string& expected) {
        problem_ = "\"" + std::string(key) + "\" is " + object_[key].dump().substr(0, 40) + ", expected " + expected;
    }

    const nlohmann::json& object_;
    std::string problem_;
};

// A header without a store is sound. Otherwise each entry needs a text "t" and a "v" of any type,
// which RestoreStore relies on.
std::string StoreProblem(const nlohmann::json& header) {
    const auto store = header.find("store");
    if (store == header.end()) return {};
    if (!store->is_object()) return "\"store\" is not an object";
    for (const auto& [key, raw] : store->items()) {
        const auto tag = raw.is_object() ? raw.find("t") : raw.end();
        if (!raw.is_object() || tag == raw.end() || !tag->is_string() || !raw.contains("v"))
            return "the recorded store's \"" + key.substr(0, 40) + "\" is not a stored value";
    }
    return {};
}

} // namespace

// Fields are written as they are read, so after a returned problem `flags` may already hold part
// of the header.
std::string ApplyHeader(const nlohmann::json& header, Flags& flags) {
    game::LaunchOptions& o = *flags.options;
    HeaderReader top(header);
    top.Read("seed", o.seed);
    if (!top.problem().empty()) return top.problem();
    static const nlohmann::json kNoFlags = nlohmann::json::object();
    const auto found = header.find("flags");
    if (found != header.end() && !found->is_object()) return "\"flags\" is not an object";
    HeaderReader f(found != header.end() ? *found : kNoFlags);
    long long stages = -1;
    // Reset first, so that a header without these limits does not inherit those of the replaying
    // command line.
    flags.frames = -1;
    flags.seconds = -1;
    f.Read("ads", o.ads);
    f.Read("offline", o.offline);
    f.Read("consent", o.consent);
    f.Read("analytics", o.analytics);
    f.Read("push", o.push);
    f.Read("scene", o.scene);
    f.ReadCount("stages", std::numeric_limits<int>::max(), stages);
    f.ReadCount("frames", std::numeric_limits<long long>::max(), flags.frames);
    f.ReadNumber("seconds", 0, kMaxSeconds, flags.seconds);
    if (!f.problem().empty()) return "flags: " + f.problem();
    // Narrowed only after the problem test; ReadCount has held the value between -1 and int's
    // largest.
    o.stages = static_cast<int>(stages);
    // The recorded network changes play back instead of new flaps, the recorded touches instead of the bot
    flags.netFlaps = 0;
    o.bot = false;
    o.headless = true;
    return StoreProblem(header);
}

bool RestoreStore(const nlohmann::json& header) {
    SaveStore& store = SaveStore::Default();
    // Cleared even when the header has no store, so the replay never starts with keys of another
    // session. A failed write stops the loop with the earlier entries already in place.
    store.Clear();
    if (!header.contains("store") || !header["store"].is_object()) return true;
    // ApplyHeader has checked every entry's form
    for (const auto& [key, raw] : header["store"].items())
        if (!store.SaveRaw(key, raw["t"].get<std::string>(), raw["v"])) return false;
    return true;
}

// mkdtemp replaces the X's in the string itself and creates the folder, so the returned path is
// the finished one. An empty path means it failed.
std::filesystem::path TempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmoro-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

} // namespace velmoro::session
