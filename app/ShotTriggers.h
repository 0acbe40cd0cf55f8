#pragma once
#include <string>

#include "engine/core/Scene.h"

namespace velmoro {

class ScreenshotRecorder;
class SimulatedAds;

// When a run's screenshots are taken, beside the stage results the game captures itself: each
// scene once it has settled (two seconds of play after it arrived, the loading overlay gone, no ad
// on screen) and each card pack once its first card is revealed. The start-up scenes are left out:
// they show only the boot screen and the overlay.
class ShotTriggers {
public:
    ShotTriggers(ScreenshotRecorder& recorder, const SimulatedAds* ads);
    ~ShotTriggers();
    ShotTriggers(const ShotTriggers&) = delete;
    ShotTriggers& operator=(const ShotTriggers&) = delete;

private:
    void Look();

    ScreenshotRecorder& recorder_;
    const SimulatedAds* ads_;
    Connection arrivals_;
    int hook_ = 0;
    std::string pending_;       // the scene waiting for its picture ("" once taken)
    double arrived_ = 0;        // game clock at its arrival
    bool packShown_ = false;    // the current pack's reveal is pictured
};

} // namespace velmoro
