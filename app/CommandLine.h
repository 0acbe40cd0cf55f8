#pragma once
#include <string>
#include <vector>

#include "game/bot/Bot.h"
#include "game/launch/Launch.h"

// The executable's command line: every flag typed and range-checked as it is parsed, one error
// form ("velmoro: FLAG "TEXT": expected ...") and exit status 2 for every bad command line
namespace velmoro::cli {

// Everything the command line asks of a run (or of `velmoro save ...`)
struct CommandLine {
    game::LaunchOptions launch;
    bot::BotOptions bot;
    long long frames = -1, stages = -1;
    double seconds = -1;
    double netFlaps = 0;
    double longFrames = 0;
    std::string dataDir, dumpScene, logLevel = "info", logFile, statsFile, recordFile, replayFile;
    bool fresh = false, checkInvariants = false, frameStats = false;

    // velmoro save WORDS... [--new] [--json] [--data-dir D]
    bool save = false;
    std::vector<std::string> saveWords;
    bool saveNew = false, saveJson = false;
};

// Parses argv into `out`: -1 to go on, else the exit status (0 after --help, 2 after a bad line)
int Parse(int argc, char** argv, CommandLine& out);

// The values a recording's header brings back, checked as the flags are: the first problem in the
// flags' own words ("--consent \"x\": expected ..."), empty when all are sound
std::string CheckRecordedFlags(const game::LaunchOptions& launch);

} // namespace velmoro::cli
