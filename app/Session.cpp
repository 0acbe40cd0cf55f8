#include "Session.h"

#include <cstdlib>

#include "engine/platform/Log.h"
#include "engine/save/SaveStore.h"

namespace velmoro::session {

nlohmann::json Header(const Flags& flags) {
    const game::LaunchOptions& o = *flags.options;
    nlohmann::json store = nlohmann::json::object();
    for (const auto& key : SaveStore::Default().Keys())
        if (auto raw = SaveStore::Default().LoadRaw(key)) store[key] = *raw;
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

void ApplyHeader(const nlohmann::json& header, Flags& flags) {
    game::LaunchOptions& o = *flags.options;
    const nlohmann::json& f = header.value("flags", nlohmann::json::object());
    o.seed = header.value("seed", o.seed);
    o.ads = f.value("ads", o.ads);
    o.offline = f.value("offline", o.offline);
    o.consent = f.value("consent", o.consent);
    o.analytics = f.value("analytics", o.analytics);
    o.push = f.value("push", o.push);
    o.scene = f.value("scene", o.scene);
    o.stages = f.value("stages", -1);
    flags.frames = f.value("frames", -1LL);
    flags.seconds = f.value("seconds", -1.0);
    // The recorded network changes play back instead of new flaps, the recorded touches instead of the bot
    flags.netFlaps = 0;
    o.bot = false;
    o.headless = true;
}

bool RestoreStore(const nlohmann::json& header) {
    SaveStore& store = SaveStore::Default();
    store.Clear();
    if (!header.contains("store") || !header["store"].is_object()) return true;
    for (const auto& [key, raw] : header["store"].items()) {
        if (!raw.is_object() || !raw.contains("t") || !raw["t"].is_string() || !raw.contains("v")) {
            Log::Error("replay: the recorded store's \"" + key + "\" is not a stored value");
            return false;
        }
        if (!store.SaveRaw(key, raw["t"].get<std::string>(), raw["v"])) return false;
    }
    return true;
}

std::filesystem::path TempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmoro-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

} // namespace velmoro::session
