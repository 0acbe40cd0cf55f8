#include "game/services/GDPR.h"

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/sdk/ConsentSimulated.h"
#include "engine/sdk/SimulatedAds.h"
#include "game/ads/ADMob.h"
#include "game/ads/AdSettingsLoader.h"
#include "game/services/ScriptMethods.h"
#include "tests/support/TempStore.h"

using namespace velmoro;
using Policy = ConsentSettings::Policy;
using Form = ConsentSettings::Form;

namespace {

// A target whose registered method counts its calls
struct Unlock : Behaviour {
    int calls = 0;
    void Run() { ++calls; }
};

// A consent component wired like the settings panel's, on a simulated SDK that answers in 0.2 s and
// whose headless user answers a form after 2 s
class ConsentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reachability::SetProbe([] { return true; });
        ScriptMethods::Register<Unlock>("Run", &Unlock::Run);
    }
    void TearDown() override {
        Reachability::Reset();
        ScriptMethods::Clear();
    }

    void Build(ConsentSettings settings, bool display = true) {
        sdk = std::make_shared<SimulatedConsent>(settings);
        auto root = GameObject::Create("Consent");
        target = root->AddComponent<Unlock>();
        popup = GameObject::Create("Popup", root);
        text = popup->AddComponent<TextLabel>();
        options = GameObject::Create("Options", root)->AddComponent<Button>();
        reset = GameObject::Create("Reset", root)->AddComponent<Button>();
        gdpr = root->AddComponent<GDPR>();
        gdpr->DisplayConsent = display;
        gdpr->sdk = sdk;
        gdpr->ErrorPopup = popup;
        gdpr->ErrorText = text;
        gdpr->UpdateConsentButton = options;
        gdpr->ResetConsentButton = reset;
        gdpr->targetScript = target;
        gdpr->selectedMethodName = "Run";
    }

    HeadlessHost host{5};
    test::TempStore store;
    LogCapture log;
    std::shared_ptr<SimulatedConsent> sdk;
    Ref<Unlock> target;
    Ref<GameObject> popup;
    Ref<TextLabel> text;
    Ref<Button> options, reset;
    Ref<GDPR> gdpr;
};

} // namespace

TEST_F(ConsentTest, EachAnswerOfTheSdkEndsWithTheRightPopupLogAndUnlock) {
    struct Case {
        const char* name;
        Policy policy;
        Form form;
        bool formShown;
        bool unlocked;          // the configured method ran
        const char* error;      // "" when the popup stays hidden
        const char* status;     // the "Consent Status: " line, "" for none
        bool optionsInteractable;
    };
    const Case cases[] = {
        {"first run", Policy::Required, Form::Answered, true, true, "", "Obtained", true},
        {"given before", Policy::Obtained, Form::Answered, false, true, "", "Obtained", true},
        {"not required", Policy::NotRequired, Form::Answered, false, true, "", "NotRequired", false},
        {"update error", Policy::Error, Form::Answered, false, false, "consent information update failed", "", false},
        {"form fails to load", Policy::Required, Form::LoadError, false, false, "could not be loaded", "", true},
        {"form closes with an error", Policy::Required, Form::DismissError, true, true, "closed before", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.store().Clear();
        log.Clear();
        Build({c.policy, c.form});
        popup->SetActive(true);   // the component hides it on its first frame
        host.Step();
        EXPECT_FALSE(popup->activeSelf());
        EXPECT_TRUE(log.Contains("Google Mobile Ads gathering consent."));
        EXPECT_TRUE(log.Contains("Gathering consent."));
        host.Advance(3.0);
        EXPECT_EQ(sdk->stats().forms, c.formShown ? 1 : 0);
        EXPECT_EQ(target->calls, c.unlocked ? 1 : 0);
        EXPECT_EQ(popup->activeSelf(), *c.error != 0);
        if (*c.error) {
            EXPECT_NE(text->text.find(c.error), std::string::npos) << text->text;
            EXPECT_EQ(log.Count("Failed to gather consent: "), 1);
        }
        EXPECT_EQ(log.Count("Consent Status: "), *c.status ? 1 : 0);
        if (*c.status) {
            EXPECT_TRUE(log.Contains(std::string("Consent Status: ") + c.status));
        }
        EXPECT_EQ(options->interactable(), c.optionsInteractable);
        EXPECT_FALSE(Application::pauseRequested());
        Destroy(Ref<GameObject>(gdpr->gameObject()));
        host.Step();
    }
}

TEST_F(ConsentTest, TheFormPausesTheAppUntilItIsAnsweredAndTheSecondRunAsksNothing) {
    Build({Policy::Required});
    host.Step();
    host.Advance(0.5);
    ASSERT_TRUE(sdk->form().showing);
    EXPECT_TRUE(Application::pauseRequested());
    EXPECT_EQ(target->calls, 0);   // nothing before the user has answered
    host.Advance(2.0);
    EXPECT_FALSE(sdk->form().showing);
    EXPECT_EQ(target->calls, 1);

    // The decision is in the save store: a new scene finds consent obtained, with no form
    Destroy(Ref<GameObject>(gdpr->gameObject()));
    host.Step();
    Build({Policy::Required});
    host.Advance(1.0);
    EXPECT_EQ(sdk->stats().forms, 0);
    EXPECT_EQ(target->calls, 1);

    // The reset forgets it; the options button follows the SDK
    reset->Press();
    EXPECT_FALSE(options->interactable());
    EXPECT_FALSE(sdk->CanRequestAds());
}

TEST_F(ConsentTest, OffSwitchNoNetworkAndUnknownMethodsDoNothing) {
    // Off: no listener, the popup left as the scene has it, nothing asked
    Build({Policy::Required}, false);
    host.Advance(3.0);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(options->onClick.listenerCount() + reset->onClick.listenerCount(), 0);
    EXPECT_EQ(sdk->stats().updates, 0);
    Destroy(Ref<GameObject>(gdpr->gameObject()));
    host.Step();

    // No network at start: nothing gathered, nothing shown, nothing unlocked
    Reachability::SetForcedOffline(true);
    Build({Policy::Error});
    host.Advance(3.0);
    EXPECT_EQ(sdk->stats().updates, 0);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(target->calls, 0);
    Reachability::SetForcedOffline(false);
    Destroy(Ref<GameObject>(gdpr->gameObject()));
    host.Step();

    // A name that the target's class never registered is silently nothing
    Build({Policy::NotRequired});
    gdpr->selectedMethodName = "Destroy";
    host.Advance(1.0);
    EXPECT_EQ(target->calls, 0);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(ConsentTest, TheAdServiceAsksForNoAdBeforeConsentIsGathered) {
    auto network = std::make_shared<SimulatedAds>(AdsSettings{}, 9);
    auto adsObject = GameObject::Create("ADMob");
    auto ads = adsObject->AddComponent<ADMob>();
    ads->sdk = network;
    ads->InitializeOnStart = false;
    ScriptMethods::Register<ADMob>("InitializeAds", &ADMob::InitializeAds);
    Build({Policy::Required});
    gdpr->targetScript = ads;
    gdpr->selectedMethodName = "InitializeAds";
    host.Advance(2.1);   // the form is up
    EXPECT_EQ(network->stats().loads, 0);
    EXPECT_FALSE(ads->adsInitialized());
    host.Advance(2.0);   // answered: the service starts and loads every format
    EXPECT_TRUE(ads->adsInitialized());
    host.Advance(1.0);
    EXPECT_GT(network->stats().loads, 0);
}

// Declining in the privacy options form pauses and resumes the app like any full-screen screen;
// only a real return from the background may bring the app-open ad
TEST_F(ConsentTest, TheReturnFromAFormOfTheAppShowsNoAppOpenAd) {
    auto network = std::make_shared<SimulatedAds>(AdsSettings{}, 9);
    auto ads = GameObject::Create("ADMob")->AddComponent<ADMob>();
    auto units = AdSettingsLoader::Load();
    ASSERT_TRUE(units);
    ads->ApplySettings(*units);
    ads->sdk = network;
    Build({Policy::Obtained});
    sdk->SetInteractive(true);
    host.Step();
    ASSERT_TRUE(host.RunUntil([&] { return ads->IsAppOpenAdReady(); }, 600));

    for (bool consent : {false, true}) {
        options->Press();
        ASSERT_TRUE(host.RunUntil([&] { return sdk->form().showing; }, 600));
        host.Advance(0.5);
        EXPECT_TRUE(Runtime::Get().paused());
        sdk->Answer(consent);
        host.Advance(1.0);
        EXPECT_FALSE(Runtime::Get().paused());
        EXPECT_FALSE(log.Contains("Showing app open ad.")) << "consent " << consent;
    }

    // The same pause from outside the app (the player switched away) does bring it
    Application::RequestPause(true);
    host.Advance(0.5);
    Application::RequestPause(false);
    host.Advance(0.5);
    EXPECT_TRUE(log.Contains("Showing app open ad."));
}

// The run scene's component gathers at every load of the scene; a failing consent service must not
// greet every stage with the same popup
TEST_F(ConsentTest, AGatheringErrorPopsUpUntilThePlayerHasClosedItOnce) {
    auto load = [&](Policy policy) {
        if (gdpr) Destroy(Ref<GameObject>(gdpr->gameObject()));
        host.Step();
        Build({policy});
        host.Advance(1.0);
    };
    load(Policy::Error);
    EXPECT_TRUE(popup->activeSelf());
    load(Policy::Error);   // gone with its scene unread: still to be shown
    EXPECT_TRUE(popup->activeSelf());
    popup->SetActive(false);   // the player closes it
    host.Step();
    load(Policy::Error);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(log.Count("Failed to gather consent: "), 3);

    // The answer to the player's own request always shows
    load(Policy::NotRequired);
    gdpr->ShowConsentAgain();
    host.Advance(1.0);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(text->text, "the privacy options form is not available here");
}
