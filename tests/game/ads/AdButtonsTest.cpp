#include "game/ads/AddAdToAllButtons.h"

#include "AdsTestSupport.h"

using namespace velmoro;
using namespace velmoro::test;

// A screen root with three buttons: a plain one, an inactive one and one tagged "Adbutton"
TEST_F(AdServiceTest, EveryButtonUnderTheRootButTaggedOnesAsksForAnInterstitial) {
    Create("latency=0,duration=1", [](ADMob& m) { m.duration = 20; });
    ASSERT_TRUE(UntilReady());
    auto root = GameObject::Create("Screen");
    auto plain = GameObject::Create("Plain", root)->AddComponent<Button>();
    auto hidden = GameObject::Create("Hidden", root)->AddComponent<Button>();
    hidden->gameObject().SetActive(false);
    auto tagged = GameObject::Create("Rewarded", root)->AddComponent<Button>();
    tagged->gameObject().tag = kAdButtonTag;
    int ownClicks = 0;
    plain->onClick.AddPersistentListener([&] { ++ownClicks; });
    auto wiring = root->AddComponent<AddAdToAllButtons>();
    host.Step();
    EXPECT_EQ(wiring->buttons.size(), 3u);

    // Before the timer: no ad, the service's error line, the button's own action still runs
    InFrame([&] { plain->Press(); });
    EXPECT_EQ(log.Count("Interstitial ad is not ready yet."), 1);
    EXPECT_EQ(ownClicks, 1);
    InFrame([&] { tagged->Press(); });
    EXPECT_EQ(log.Count("Interstitial ad is not ready yet."), 1);

    // After it: the inactive button, once shown, brings an interstitial
    ASSERT_TRUE(host.RunUntil([&] { return ads->FlagInterstitial(); }, 60 * 25));
    hidden->gameObject().SetActive(true);
    InFrame([&] { hidden->Press(); });
    EXPECT_TRUE(Runtime::Get().paused());
    EXPECT_EQ(log.Count("Showing interstitial ad."), 1);
    ASSERT_TRUE(UntilResumed());
    InFrame([&] { tagged->Press(); });
    EXPECT_EQ(log.Count("Showing interstitial ad."), 1);
}
