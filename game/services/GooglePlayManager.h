#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/sdk/StoreReviewSdk.h"
#include "game/util/SceneSingleton.h"

namespace velmoro {

// The store rating flow as a scene component, for buttons wired in the scene data: the same flow
// as StoreReview, for the game's fixed package identifier, keeping its review manager. It leaves
// the ad service's flags alone. Nothing in the game's code calls it.
class GooglePlayManager : public SceneSingleton<GooglePlayManager> {
public:
    // The game's store page
    static const std::string REVIEW_URL;

    // The first one the scene creates (a second destroys its own object); empty once it is gone
    using SceneSingleton::Instance;

    void LaunchReview();
    void OpenUrl();

    // The review manager of the last launch
    const std::shared_ptr<ReviewManager>& reviewManager() const { return _reviewManager; }


private:
    std::shared_ptr<ReviewManager> _reviewManager;
};

} // namespace velmoro
