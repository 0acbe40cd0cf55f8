/*
 * Turns the start-up options into installed consent and messaging services, then builds the scene
 * objects that use them. SetupServices reads every text option before it installs anything, so a
 * bad one returns false with the services untouched. BuildServiceObjects hands the start of the
 * ads to the consent component, which finds the method by the name SetupServices registered.
 */
#include "game/scenes/ServiceObjects.h"

#include <memory>

#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/save/SaveStore.h"
#include "engine/sdk/ConsentSimulated.h"
#include "engine/sdk/MessagingSimulated.h"
#include "game/ads/ADMob.h"
#include "game/flow/InternetConnectionChecker.h"
#include "game/scenes/SettingsPanel.h"
#include "game/services/FirebaseManager.h"
#include "game/services/GDPR.h"
#include "game/services/ScriptMethods.h"

namespace velmoro::game {

bool SetupServices(const ServiceOptions& options) {
    auto policy = ParseConsentPolicy(options.consent);
    if (!policy) {
        Log::Error("velmoro: --consent \"" + options.consent + "\": expected required, obtained, not-required or error");
        return false;
    }
    auto available = ParseAnalyticsAvailability(options.analytics);
    if (!available) {
        Log::Error("velmoro: --analytics \"" + options.analytics + "\": expected ok or unavailable");
        return false;
    }
    // Stays empty when no push was asked for, which is not an error; only a text that does not
    // parse stops the start.
    std::optional<PushNotification> push;
    if (!options.push.empty()) {
        push = ParsePushText(options.push);
        if (!push) {
            Log::Error("velmoro: --push \"" + options.push + "\": expected \"title|body\"");
            return false;
        }
    }

    // Tests and CI never depend on the machine's network: headless counts as online unless forced off
    if (options.headless) Reachability::SetProbe([] { return true; });

    ConsentSettings consent;
    consent.policy = *policy;
    auto consentSdk = std::make_shared<SimulatedConsent>(consent);
    consentSdk->SetInteractive(options.interactive);
    ConsentSdk::Install(consentSdk);

    MessagingSettings messaging;
    messaging.dependenciesAvailable = *available;
    const auto storeFile = SaveStore::Default().File();
    // With no store file the analytics path keeps its default. Otherwise it lands beside the save:
    // a store at saves/game.json gives saves/analytics.jsonl.
    if (!storeFile.empty()) messaging.analyticsFile = storeFile.parent_path() / "analytics.jsonl";
    auto messagingSdk = std::make_shared<SimulatedMessaging>(messaging);
    if (push) messagingSdk->DeliverMessage(PushMessage{"velmoro-console", *push, nlohmann::json::object()});
    MessagingSdk::Install(messagingSdk);

    RegisterConnectionAlertPrefab();
    // This string must match selectedMethodName in BuildServiceObjects; the compiler does not
    // check the pair, so rename both together.
    ScriptMethods::Register<ADMob>("InitializeAds", &ADMob::InitializeAds);
    return true;
}

void BuildServiceObjects(ADMob& ads) {
    // Turned off so that the ad service does not start by itself ahead of the consent component.
    ads.InitializeOnStart = false;
    GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
    GameObject::Create("InternetConnectionChecker")->AddComponent<InternetConnectionChecker>();

    ConsentErrorPopup error = BuildConsentErrorPopup();
    auto gdpr = GameObject::Create("GDPR")->AddComponent<GDPR>();
    gdpr->ErrorPopup = error.popup;
    gdpr->ErrorText = error.text;
    gdpr->targetScript = Ref<ADMob>(&ads);
    gdpr->selectedMethodName = "InitializeAds";
}

} // namespace velmoro::game
