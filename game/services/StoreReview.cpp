/*
 * Asks for a review in two steps: the review manager requests a flow, and the callback then
 * launches it. A request that cannot start, a failed answer and an answer without review info all
 * lead to OpenUrl instead.
 */
#include "game/services/StoreReview.h"

#include <memory>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/sdk/StoreReviewSdk.h"
#include "game/ads/ADMob.h"

namespace velmoro {

namespace {
constexpr std::string_view kStorePage = "https://store.brindlewick.com/apps/details?id=";
} // namespace

std::string StoreReview::PercentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Reading the bytes as unsigned keeps values from 0x80 up positive, so c >> 4 stays a valid
    // index into kHex. A space (0x20) becomes "%20", and a two-byte UTF-8 character becomes two
    // groups.
    for (unsigned char c : value) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string StoreReview::StorePageUrl(std::string_view packageIdentifier) {
    return std::string(kStorePage) + PercentEncode(packageIdentifier);
}

void StoreReview::OpenUrl() { Application::OpenURL(StorePageUrl(Application::identifier())); }

void StoreReview::LaunchReview() {
    if (auto ads = ADMob::Instance()) ads->isADShowing = true;
    std::string failure;
    std::shared_ptr<ReviewManager> manager = StoreReviewSdk::Get()->CreateReviewManager(failure);
    // Capturing the shared pointer by value keeps the manager alive after this function returns,
    // for as long as the callback exists.
    auto onAnswer = [manager](const ReviewFlowAnswer& answer) {
        if (!answer.ok()) {
            OpenUrl();
        } else if (answer.info) {
            Log::Info("playReviewInfo Not Null!");
            manager->LaunchReviewFlow(answer.info);
        } else {
            Log::Info("playReviewInfo Null");
            OpenUrl();
        }
    };
    if (!manager || !manager->RequestReviewFlow(onAnswer, failure)) {
        OpenUrl();
        Log::Error(Log::Outside(failure));
    }
}

} // namespace velmoro
