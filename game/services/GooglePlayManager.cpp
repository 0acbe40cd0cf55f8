/*
 * Asks the store SDK for an in-app review and opens the store page instead wherever that fails: no
 * manager, a request that is refused, an answer with an error, or an answer without review info.
 */
#include "game/services/GooglePlayManager.h"

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "game/services/StoreReview.h"

namespace velmoro {

const std::string GooglePlayManager::REVIEW_URL = StoreReview::StorePageUrl("com.brindlewick.velmoro");

void GooglePlayManager::OpenUrl() { Application::OpenURL(REVIEW_URL); }

void GooglePlayManager::LaunchReview() {
    std::string failure;
    _reviewManager = StoreReviewSdk::Get()->CreateReviewManager(failure);
    // The answer may come after this component is gone; it needs nothing of it
    std::shared_ptr<ReviewManager> manager = _reviewManager;
    // The lambda owns a share of the manager, so a second LaunchReview replacing _reviewManager
    // does not destroy the one this answer needs.
    auto onAnswer = [manager](const ReviewFlowAnswer& answer) {
        if (!answer.ok()) {
            Application::OpenURL(REVIEW_URL);
        } else if (answer.info) {
            Log::Info("인앱리뷰 실행!");
            manager->LaunchReviewFlow(answer.info);
        } else {
            Log::Info("인앱리뷰 실행안됨!");
            Application::OpenURL(REVIEW_URL);
        }
    };
    if (!manager || !manager->RequestReviewFlow(onAnswer, failure)) {
        OpenUrl();
        Log::Error(Log::Outside(failure));
    }
}

} // namespace velmoro
