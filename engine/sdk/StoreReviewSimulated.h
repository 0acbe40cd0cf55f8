#pragma once
#include <memory>

#include "engine/assets/Assets.h"   // Rect of the dialog
#include "engine/sdk/StoreReviewSdk.h"

namespace velmoro {

struct StoreReviewSettings {
    // How the store answers a review-flow request
    enum class Answer {
        ReviewInfo,    // with info: the dialog can be launched
        NullInfo,      // no error, but no info either
        Error,         // an error code
        Unavailable,   // no review manager can be made at all
    };
    Answer answer = Answer::ReviewInfo;
    float latency = 0.3f;         // real seconds from the request to its answer
    float dialogSeconds = 3.0f;   // headless: the player closes the dialog after this long
};

// A store review service that behaves like the real one, without the store. Answers fall due on
// the host's real clock (Time::realtimeSinceStartup) and are delivered at the start of a frame
// (or a tick of the paused app), on the main thread, so a headless run replays exactly.
//
// Launching shows the rating dialog: the app pauses at the end of that frame and resumes when the
// dialog closes, after dialogSeconds, or, with someone at the window, when they press its
// button. Runtime::Reset drops pending answers and closes the dialog without calling back.
class SimulatedStoreReview : public StoreReviewSdk {
public:
    explicit SimulatedStoreReview(StoreReviewSettings settings = {});
    ~SimulatedStoreReview() override;
    SimulatedStoreReview(const SimulatedStoreReview&) = delete;
    SimulatedStoreReview& operator=(const SimulatedStoreReview&) = delete;

    std::shared_ptr<ReviewManager> CreateReviewManager(std::string& failure) override;

    // Takes effect for requests made after the call
    void SetSettings(const StoreReviewSettings& settings);
    StoreReviewSettings settings() const;

    // [SECTION] The dialog, for the window renderer (in the 1080×1920 screen space)
    struct Dialog {
        bool showing = false;
        Rect bounds;
        Rect closeButton;   // "Not now", and the stars all close it too
    };
    Dialog dialog() const;
    // Someone is at the window: the dialog waits for PressClose instead of its timer
    void SetInteractive(bool interactive);
    void PressClose();

    // [SECTION] What happened, for tests and the run summary
    struct Stats {
        int managers = 0;   // review managers made
        int requests = 0;   // review flows requested
        int dialogs = 0;    // dialogs shown
    };
    Stats stats() const;

    // Delivers every answer due by the host's clock and closes a dialog whose time is up; the frame
    // hooks call it
    void Pump();

    struct Core;

private:
    static void InstallHooks();
    std::shared_ptr<Core> core_;
};

} // namespace velmoro
