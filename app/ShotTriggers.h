#pragma once
#include <string>

#include "engine/core/Scene.h"

namespace velmoro {

class ScreenshotRecorder;
class SimulatedAds;

// When a run's screenshots are taken, beside the stage results the game captures itself: each
// scene once it has settled (two seconds of play after it arrived, half a second for the boot and
// intro screens; the loading overlay gone, no ad on screen), the first run in its middle, each card
// pack once its first card is revealed, the trade table once both sides have cards on it and the
// trade's closing panel, and the settings panel whenever it opens.
class ShotTriggers {
public:
    ShotTriggers(ScreenshotRecorder& recorder, const SimulatedAds* ads);
    ~ShotTriggers();
    ShotTriggers(const ShotTriggers&) = delete;
    ShotTriggers& operator=(const ShotTriggers&) = delete;

private:
    void Look();
    void LookAtTrade(double now);

    ScreenshotRecorder& recorder_;
    const SimulatedAds* ads_;
    Connection arrivals_;
    int hook_ = 0;
    std::string pending_;       // the scene waiting for its picture ("" once taken)
    double arrived_ = 0;        // game clock at its arrival
    double settle_ = 0;         // how long the scene plays before its picture
    bool packShown_ = false;    // the current pack's reveal is pictured
    bool midRun_ = false;       // the run's middle is still to be pictured in this scene
    bool midRunTaken_ = false;
    bool tableTaken_ = false;   // this trade's table with cards on both sides
    bool resultTaken_ = false;  // this trade's closing panel
    bool settingsShown_ = false;
    size_t thrown_ = 0;         // cards on the trade table when last looked
    double lastThrow_ = 0;
};

} // namespace velmoro
