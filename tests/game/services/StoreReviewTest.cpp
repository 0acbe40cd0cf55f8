/*
 * Checks both ways of asking for a store review, the static StoreReview::LaunchReview and the
 * GooglePlayManager component, against a simulated store. Each test picks the store's answer with
 * Use, launches, then advances the clock past the 0.3 s answer and, where a dialog shows, past its
 * 2 s. The outcome is read from the store's dialog state, the URLs the application opened and the
 * log. When the store gives no review info or cannot be reached, the store page has to open
 * instead of the dialog.
 */
#include "game/services/StoreReview.h"

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/sdk/StoreReviewSimulated.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "game/ads/ADMob.h"
#include "game/services/GooglePlayManager.h"
#include "game/services/ReviewPanel.h"
#include "tests/support/Probe.h"

using namespace velmoro;
using Answer = StoreReviewSettings::Answer;

namespace {

const std::string kPage = "https://store.brindlewick.com/apps/details?id=com.brindlewick.velmoro";

// A simulated store that answers after 0.3 s and whose dialog stays up for 2 s
class StoreReviewTest : public ::testing::Test {
protected:
    // Tests that loop over answers call this again for each case, which replaces the store and
    // starts its dialog state and counts afresh.
    void Use(Answer answer) {
        store = std::make_shared<SimulatedStoreReview>(StoreReviewSettings{answer, 0.3f, 2.0f});
        StoreReviewSdk::Install(store);
    }
    void TearDown() override { StoreReviewSdk::Install(nullptr); }
    // The list of opened URLs is static and can already hold entries, so tests compare against a
    // count taken just before the launch.
    size_t Urls() const { return Application::openedURLs().size(); }

    HeadlessHost host;
    std::shared_ptr<SimulatedStoreReview> store;
};

TEST(StorePage, IdentifierIsAPercentEncodedQueryValue) {
    // Letters and dots need no encoding, so this identifier appears unchanged in the address.
    EXPECT_EQ(StoreReview::StorePageUrl("com.brindlewick.velmoro"), kPage);
    // Encoding works on UTF-8 bytes, not characters: é is two bytes and becomes %C3%A9. The
    // percent sign is encoded too, as %25, while ~ - . _ pass through.
    EXPECT_EQ(StoreReview::PercentEncode("a b&c=d/e?f#g+h%é~-._"), "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%25%C3%A9~-._");
    EXPECT_EQ(GooglePlayManager::REVIEW_URL, kPage);
}

TEST_F(StoreReviewTest, EveryWayTheServiceFailsEndsOnTheStorePage) {
    struct Case {
        Answer answer;
        bool dialog;          // the store's own dialog shows instead of the page
        const char* logLine;  // "" for none of the two
    };
    const Case cases[] = {
        {Answer::ReviewInfo, true, "playReviewInfo Not Null!"},
        {Answer::NullInfo, false, "playReviewInfo Null"},
        {Answer::Error, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logLine);
        Use(c.answer);
        LogCapture log;
        size_t before = Urls();
        StoreReview::LaunchReview();
        // The store answers later, never inside the call
        EXPECT_EQ(Urls(), before);
        // 0.4 s is just past the 0.3 s answer and well before the dialog closes at about 2.3 s.
        host.Advance(0.4);
        EXPECT_EQ(store->dialog().showing, c.dialog);
        EXPECT_EQ(Urls(), before + (c.dialog ? 0 : 1));
        if (!c.dialog) {
            EXPECT_EQ(Application::openedURLs().back(), kPage);
        }
        // Both log texts begin with playReviewInfo, so a count of 1 also rules out that the other
        // one was written; the Error case expects neither.
        EXPECT_EQ(log.Count("playReviewInfo"), *c.logLine ? 1 : 0);
        if (*c.logLine) {
            EXPECT_TRUE(log.Contains(c.logLine));
        }
        // Brings the case to 2.9 s, past the dialog's end, so the next case does not start with
        // the app still paused.
        host.Advance(2.5);
        EXPECT_FALSE(store->dialog().showing);
    }
}

TEST_F(StoreReviewTest, AStoreThatCannotBeReachedOpensThePageAtOnceAndLogsWhy) {
    Use(Answer::Unavailable);
    LogCapture log;
    size_t before = Urls();
    StoreReview::LaunchReview();
    // The clock has not moved since the launch: unlike the other failures, this one opens the page
    // inside the call.
    EXPECT_EQ(Urls(), before + 1);
    EXPECT_TRUE(log.Contains("the store app is not available on this device"));
}

TEST_F(StoreReviewTest, TheDialogPausesTheAppLikeAnAdUntilItCloses) {
    Use(Answer::ReviewInfo);
    auto probeObject = GameObject::Create("probe");
    std::vector<std::string> journal;
    auto probe = probeObject->AddComponent<test::Probe>();
    probe->label = "probe";
    probe->journal = &journal;
    auto ads = GameObject::Create("ADMob")->AddComponent<ADMob>();

    StoreReview::LaunchReview();
    // Coming back from the store's screen must not bring an app-open ad
    EXPECT_TRUE(ads->isADShowing);
    host.Advance(0.4);
    EXPECT_TRUE(Runtime::Get().paused());
    EXPECT_EQ(test::CountOf(journal, "probe.Pause"), 1);
    const int64_t frames = Time::frameCount();
    // Now at 1.9 s, still inside the dialog's span of roughly 0.3 to 2.3 s; the next advance
    // reaches 2.9 s and passes its end.
    host.Advance(1.5);
    EXPECT_EQ(Time::frameCount(), frames);   // no game frame while the dialog is up
    host.Advance(1.0);
    EXPECT_FALSE(Runtime::Get().paused());
    EXPECT_EQ(test::CountOf(journal, "probe.Resume"), 1);
    EXPECT_EQ(store->stats().dialogs, 1);
}

TEST_F(StoreReviewTest, WithSomeoneAtTheWindowTheDialogWaitsForItsButton) {
    Use(Answer::ReviewInfo);
    store->SetInteractive(true);
    StoreReview::LaunchReview();
    // Far beyond the 2 s after which the dialog closes by itself in the other tests, so here the
    // button has to be what ends it.
    host.Advance(5.0);
    EXPECT_TRUE(store->dialog().showing);
    EXPECT_TRUE(Runtime::Get().paused());
    store->PressClose();
    host.Step(2);
    EXPECT_FALSE(Runtime::Get().paused());
}

TEST_F(StoreReviewTest, ReviewPanelYesAsksTheStoreAndNoOnlyCloses) {
    Use(Answer::NullInfo);
    auto panel = GameObject::Create("ReviewPanel");
    panel->SetActive(false);   // shown by the heads-up display at stage 2
    auto yes = GameObject::Create("Yes", panel)->AddComponent<Button>();
    auto no = GameObject::Create("No", panel)->AddComponent<Button>();
    auto review = panel->AddComponent<ReviewPanel>();
    // Both buttons are assigned while the panel is still inactive, so it is first shown with its
    // fields filled in.
    review->yesBtn = yes;
    review->noBtn = no;

    panel->SetActive(true);
    no->Press();
    EXPECT_FALSE(panel->activeSelf());
    // Waits longer than the store takes to answer, so a request made late would still be noticed.
    host.Advance(1.0);
    EXPECT_EQ(store->stats().requests, 0);

    panel->SetActive(true);
    size_t before = Urls();
    yes->Press();
    EXPECT_FALSE(panel->activeSelf());
    // The request is counted during the press itself, while the page opens after the store has
    // answered.
    EXPECT_EQ(store->stats().requests, 1);
    host.Advance(0.4);
    EXPECT_EQ(Urls(), before + 1);   // no review info: the store page instead
}

TEST_F(StoreReviewTest, SceneComponentRunsTheSameFlowForTheFixedIdentifier) {
    struct Case {
        Answer answer;
        const char* logLine;
        bool page;
    };
    for (const auto& c : {Case{Answer::ReviewInfo, "인앱리뷰 실행!", false}, Case{Answer::NullInfo, "인앱리뷰 실행안됨!", true}}) {
        SCOPED_TRACE(c.logLine);
        Use(c.answer);
        auto go = GameObject::Create("GooglePlayManager");
        auto manager = go->AddComponent<GooglePlayManager>();
        auto ads = GameObject::Create("ADMob")->AddComponent<ADMob>();
        EXPECT_EQ(GooglePlayManager::Instance(), manager);
        LogCapture log;
        size_t before = Urls();
        manager->LaunchReview();
        EXPECT_TRUE(manager->reviewManager());
        // Here the component differs from StoreReview::LaunchReview, which raises this flag as
        // soon as it is called.
        EXPECT_FALSE(ads->isADShowing);
        host.Advance(0.4);
        EXPECT_TRUE(log.Contains(c.logLine));
        EXPECT_EQ(Urls(), before + (c.page ? 1 : 0));
        if (c.page) {
            EXPECT_EQ(Application::openedURLs().back(), GooglePlayManager::REVIEW_URL);
        }
        EXPECT_EQ(store->dialog().showing, !c.page);
        host.Advance(2.5);
        Destroy(go);
        // Both objects go before the next case creates its own. The step after this lets the
        // destruction take effect, and Instance() has to be empty by then.
        Destroy(Ref<GameObject>(ads->gameObject()));
        host.Step();
        EXPECT_FALSE(GooglePlayManager::Instance());
    }
}

} // namespace
