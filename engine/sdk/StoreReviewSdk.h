#pragma once
#include <functional>
#include <memory>
#include <string>

// The app store's in-app review service as the game uses it: make a review manager, ask it for a
// review flow (the store answers later with review info, which may be null, or with an error),
// then launch the flow with that info: the store shows its own rating dialog over the game,
// which pauses the app until the dialog closes.
//
// Threads: every call and every answer is on the main thread. SimulatedStoreReview
// (StoreReviewSimulated.h) is the implementation used on the desktop and headless; a real store
// plugs in behind the same classes on a phone.
namespace velmoro {

// What the store hands out for one launch of its dialog; the game only passes it back
struct ReviewInfo {
    std::string id;
};
using ReviewInfoPtr = std::shared_ptr<const ReviewInfo>;

// The answer to a review-flow request. Without an error the info may still be null (the store
// will not show its dialog now, e.g. the player has rated recently).
struct ReviewFlowAnswer {
    int errorCode = 0;   // 0: no error
    std::string error;   // for the log
    ReviewInfoPtr info;
    bool ok() const { return errorCode == 0; }
};
using ReviewFlowCallback = std::function<void(const ReviewFlowAnswer&)>;

class ReviewManager {
public:
    virtual ~ReviewManager() = default;
    // Starts a request; onComplete is called once, later. False when the request cannot even be
    // made, with the reason in `failure` (then onComplete is never called).
    virtual bool RequestReviewFlow(ReviewFlowCallback onComplete, std::string& failure) = 0;
    // Shows the store's rating dialog for this info; onClosed runs when it has closed. Each info
    // shows the dialog once: null or spent info shows nothing and closes at once.
    virtual void LaunchReviewFlow(const ReviewInfoPtr& info, std::function<void()> onClosed = {}) = 0;
};

class StoreReviewSdk {
public:
    virtual ~StoreReviewSdk() = default;
    // Null, with the reason in `failure`, when the store cannot be reached at all
    virtual std::shared_ptr<ReviewManager> CreateReviewManager(std::string& failure) = 0;

    // The service the game talks to. Without one installed, the first Get makes a
    // SimulatedStoreReview with default settings.
    static void Install(std::shared_ptr<StoreReviewSdk> sdk);
    static std::shared_ptr<StoreReviewSdk> Get();
};

} // namespace velmoro
