#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/input/Recorder.h"
#include "game/launch/Launch.h"

// --record FILE and --replay FILE: the executable's side of a recorded session (what the header
// holds, the starting store, the bot's generator draws)
namespace velmoro::session {

// The flags a replay needs to rebuild the session, as given on the command line
struct Flags {
    game::LaunchOptions* options = nullptr;
    long long frames = -1;
    double seconds = -1;
    double netFlaps = 0;
};

// The header of a recording: seed, flags, and every key of the store as the session found it
nlohmann::json Header(const Flags& flags);
// The longest --seconds taken: beyond it a run is a typo, not a plan (11.5 days)
constexpr double kMaxSeconds = 1e6;

// Takes the header's seed and flags into `flags` (headless, no bot: the recorded touches play);
// the first field of the wrong type or range, in words, or empty when the header is sound
std::string ApplyHeader(const nlohmann::json& header, Flags& flags);
// Empties the open store and writes the recorded starting store into it; false with an error line
bool RestoreStore(const nlohmann::json& header);
// A fresh folder for a replay's store when none is given
std::filesystem::path TempDataDir();

} // namespace velmoro::session
