#pragma once
#include <string>

#include "engine/core/Scene.h"

namespace velmoro {

class ScreenshotRecorder;
class SimulatedAds;

// When a run's screenshots are taken, beside the stage results the game captures itself, each
// screen once (no ad on screen):
//  - the boot screen half a second in, the intro screen as it arrives (it passes quickly), every
//    later scene two seconds after it arrived, except the run;
//  - the first run at its first frame after the loading overlay has gone (the whole road and the
//    drag hint), then in its middle;
//  - the settings panel once the run's start is taken, put up for the picture alone and away again
//    in the same frame (taking pictures never changes play: no button is pressed);
//  - the first card pack once its first card is revealed; the collection book, a card seen full
//    size, the epic preview, the character grid and a stage's three cards the first time each is up;
//  - the trade table once both sides have cards on it, and the trade's closing panel;
//  - the merge board the first time a dragged token lights its target, and the first "Complete".
//  - how the run and the trade read (ShotTriggersLook.cpp): the level meter below zero, a reward
//    gate coming up, the rating prompt, the pack's claim while it waits, and the trade's balance
//    on each side once the cards have landed.
class ShotTriggers {
public:
    ShotTriggers(ScreenshotRecorder& recorder, const SimulatedAds* ads);
    ~ShotTriggers();
    ShotTriggers(const ShotTriggers&) = delete;
    ShotTriggers& operator=(const ShotTriggers&) = delete;

private:
    void Look();
    void LookAtRun(double now);
    void LookAtPanels();
    void LookAtTrade(double now);

    ScreenshotRecorder& recorder_;
    const SimulatedAds* ads_;
    Connection arrivals_;
    int hook_ = 0;
    std::string pending_;       // the scene waiting for its picture ("" once taken)
    double arrived_ = 0;        // game clock at its arrival
    double settle_ = 0;         // how long the scene plays before its picture
    bool runStart_ = false;     // the first run's start is still to be pictured
    bool runStartTaken_ = false;
    bool midRun_ = false;       // the run's middle is still to be pictured in this scene
    bool midRunTaken_ = false;
    bool settingsTaken_ = false;
    bool packTaken_ = false;
    bool bookTaken_ = false, cardTaken_ = false, epicTaken_ = false, gridTaken_ = false, stageTaken_ = false;
    bool mergeDragTaken_ = false, mergeCompleteTaken_ = false;   // a dragged token's target lit; "Complete"
    bool tableTaken_ = false;   // this trade's table with cards on both sides
    bool resultTaken_ = false;  // this trade's closing panel
    size_t thrown_ = 0;         // cards on the trade table when last looked
    double lastThrow_ = 0;

    // [SECTION] How the run and the trade read (ShotTriggersLook.cpp); each taken once
    void LookAtReading(double now);
    bool belowZeroTaken_ = false, rewardGateTaken_ = false, reviewTaken_ = false, claimWaitTaken_ = false;
    bool balanceGetTaken_ = false, balanceGiveTaken_ = false;
    double belowZeroSince_ = -1;   // game clock when the meter went below zero; -1 while it is not
};

} // namespace velmoro
