#pragma once
#include <string>
#include <string_view>

namespace velmoro {

// Asks the store for a rating: the store's in-app review flow when it can run, otherwise the
// game's page in the store. No state: each launch keeps its review manager in its own callback.
class StoreReview {
public:
    // Returning from the store's dialog counts as returning from an ad (no app-open ad follows).
    // Every failure of the review service ends on the store page; the player is told nothing.
    static void LaunchReview();
    // The store page of the running app
    static void OpenUrl();

    // https://store.brindlewick.com/apps/details?id=<identifier>, the identifier percent-encoded
    static std::string StorePageUrl(std::string_view packageIdentifier);
    // A query value as RFC 3986 wants it: letters, digits and "-._~" stay, every other byte is %XX
    static std::string PercentEncode(std::string_view value);
};

} // namespace velmoro
