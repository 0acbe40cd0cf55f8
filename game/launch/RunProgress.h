#pragma once
#include <string>

#include "game/launch/Launch.h"

namespace velmoro::game {

// Follows a run of the executable: counts the stages completed as the stage number's advances are
// saved, prints one line per completed stage (track, level reached, gems, cards, the stage's game
// time against its wall time), takes a screenshot of each stage's result panel when screenshots
// are on,
// counts agreed trades and measures the start-up (launch to the first run-scene frame).
//
// It looks once per frame, in the render step, so a stage's line and picture come in the frame
// whose result was confirmed, before that frame's scene load. The store is read only in run-scene
// frames (one small read); nothing is written.
class RunProgress {
public:
    // A fresh count for this run; hooks itself into the frame once per process
    static void Start(const LaunchOptions& options);
    // Stages completed since Start
    static int stagesCompleted();
    // True once the stage count of the options is reached (never without one)
    static bool reached();
    static int tradesAgreed();
    // Wall seconds from launch to the first run-scene frame; negative before it
    static double startupSeconds();
    // "stages 1, gems 18, cards 3, trades 0"
    static std::string Summary();
};

} // namespace velmoro::game
