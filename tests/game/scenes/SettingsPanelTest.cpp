// The settings panel is not a break in play: no interstitial from it, and its consent error holds
// the stage like the panel itself
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/scenes/SettingsPanel.h"
#include "game/services/GDPR.h"
#include "tests/game/ads/AdsTestSupport.h"
#include "tests/support/TempStore.h"

namespace velmoro::test {
namespace {

class SettingsPanel : public AdServiceTest {
protected:
    TempStore store;

    void SetUp() override {
        AdServiceTest::SetUp();
        ASSERT_TRUE(store.opened());
        // Interstitials go through at once, so any request from a button would show one
        Create("latency=0", [](ADMob& m) { m.EnableTimedInterstitalAds = false; });
        ASSERT_TRUE(UntilReady());
        auto hud = GameObject::Create("HUD");
        hud->AddComponent<RectTransform>();
        hud->AddComponent<Canvas>();
        game::BuildSettingsPanel(hud->transform());
        host.Step(2);
    }
    static void Press(const char* name) {
        for (const auto& b : FindObjectsOfType<Button>(true))
            if (b->gameObject().name == name) return b->Press();
        ADD_FAILURE() << "no button " << name;
    }
};

TEST_F(SettingsPanel, ItsButtonsAskForNoInterstitialAndTheStageStandsStillWhileItIsUp) {
    Press("SettingsButton");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    for (const char* tab : {"PrivacyTabOff", "AboutTabOff", "GameTabOff", "SoundSwitch", "CloseButton"}) {
        Press(tab);
        host.Step(2);
    }
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(log.Contains("Showing interstitial ad."));
    EXPECT_FALSE(log.Contains("Interstitial ad is not ready yet."));
}

TEST_F(SettingsPanel, TheConsentErrorHoldsTheStageUntilItIsClosed) {
    auto consent = FindObjectOfType<GDPR>();
    ASSERT_TRUE(consent && consent->ErrorPopup);
    Ref<GameObject> popup = consent->ErrorPopup;
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    popup->SetActive(true);   // as the consent component shows an error
    host.Step();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Press("OkButton");
    host.Step();
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

} // namespace
} // namespace velmoro::test
