#include "game/services/GDPR.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "game/ads/ADMob.h"
#include "game/services/ScriptMethods.h"

namespace velmoro {

namespace {
std::optional<std::string> MessageOf(const std::optional<FormError>& error) {
    if (!error) return std::nullopt;
    return error->message;
}

// The player has closed a gathering's error in this app run: a run-scene load that fails the same
// way again does not put it up again. A popup that went with its scene unread (the boot screen
// moves on by itself) does not count. A new run (Runtime::Reset) starts without.
bool gGatheringErrorRead = false;

void InstallResetHook() {
    static const bool installed = [] {
        Runtime::Get().AddHook(Runtime::Hook::Reset, [] { gGatheringErrorRead = false; });
        return true;
    }();
    (void)installed;
}

// A form is an in-app screen: the ad service must not take the pause it brings for a trip to the
// background (and greet the player's return with an app-open ad)
void FormAsked() {
    if (auto ads = ADMob::Instance()) ads->InAppFormAsked();
}
void FormAnswered() {
    if (auto ads = ADMob::Instance()) ads->InAppFormAnswered();
}
} // namespace

std::shared_ptr<ConsentSdk> GDPR::Sdk() {
    if (!sdk) sdk = ConsentSdk::Get();
    return sdk;
}

bool GDPR::CanRequestAds() { return Sdk()->CanRequestAds(); }

void GDPR::Start() {
    InstallResetHook();
    if (!DisplayConsent) return;
    if (ErrorPopup) ErrorPopup->SetActive(false);
    if (UpdateConsentButton) UpdateConsentButton->onClick.AddListener([self = Ref<GDPR>(this)] {
        if (self) self.get()->ShowConsentOptionsForm(nullptr);
    });
    if (ResetConsentButton) ResetConsentButton->onClick.AddListener(this, &GDPR::ResetConsentInformation);
    if (Reachability::internetReachability() != NetworkReachability::NotReachable) StartGathering();
}

void GDPR::Update() {
    if (showingGatheringError_ && ErrorPopup && !ErrorPopup->activeSelf()) {
        showingGatheringError_ = false;
        gGatheringErrorRead = true;
    }
}

void GDPR::StartGathering() {
    Log::Info("Google Mobile Ads gathering consent.");
    if (!onGathered_) {
        Ref<GDPR> self(this);
        onGathered_ = [self](const std::optional<std::string>& error) {
            if (error) {
                Log::Error("Failed to gather consent: " + Log::Outside(*error));
                return;
            }
            if (self) Log::Info(std::string("Consent Status: ") + ConsentStatusName(self.get()->Sdk()->consentStatus()));
        };
    }
    GatherConsent(onGathered_);
}

GDPR::ConsentCallback GDPR::Chain(ConsentCallback onComplete, bool gathering) {
    Ref<GDPR> self(this);
    return [self, onComplete, gathering](const std::optional<std::string>& message) {
        if (onComplete) onComplete(message);
        if (!self || !message || message->empty()) return;
        // The gathering runs by itself at every run-scene load: its error pops up once per app run.
        // The privacy options form answers the player's own press, so its error always shows.
        if (gathering && gGatheringErrorRead) return;
        self.get()->UpdateErrorPopup(message);
        if (gathering) self.get()->showingGatheringError_ = true;
    };
}

void GDPR::GatherConsent(ConsentCallback onComplete) {
    Log::Info("Gathering consent.");
    ConsentCallback chain = Chain(std::move(onComplete), true);
    Ref<GDPR> self(this);
    Sdk()->Update([self, chain](const std::optional<FormError>& updateError) {
        if (!self) return;
        self.get()->UpdateButtons();
        if (updateError) {
            chain(updateError->message);
            return;
        }
        FormAsked();
        self.get()->Sdk()->LoadAndShowConsentFormIfRequired([self, chain](const std::optional<FormError>& formError) {
            FormAnswered();
            if (!self) return;
            self.get()->UpdateButtons();
            chain(MessageOf(formError));
            if (self && self.get()->CanRequestAds()) self.get()->InvokeConfiguredMethod();
        });
    });
}

void GDPR::ShowConsentOptionsForm(ConsentCallback onComplete) {
    ConsentCallback chain = Chain(std::move(onComplete), false);
    Ref<GDPR> self(this);
    FormAsked();
    Sdk()->ShowPrivacyOptionsForm([self, chain](const std::optional<FormError>& error) {
        FormAnswered();
        if (!self) return;
        self.get()->UpdateButtons();
        chain(MessageOf(error));
    });
}

void GDPR::ResetConsentInformation() {
    Sdk()->Reset();
    UpdateButtons();
}

void GDPR::UpdateButtons() {
    if (UpdateConsentButton)
        UpdateConsentButton->SetInteractable(Sdk()->privacyOptionsRequirementStatus() ==
                                             PrivacyOptionsRequirementStatus::Required);
}

void GDPR::UpdateErrorPopup(const std::optional<std::string>& message) {
    if (!message || message->empty()) return;
    if (ErrorText) ErrorText->text = *message;
    if (ErrorPopup) ErrorPopup->SetActive(true);
}

void GDPR::InvokeConfiguredMethod() {
    if (!targetScript || selectedMethodName.empty()) return;
    ScriptMethods::Invoke(*targetScript, selectedMethodName);
}

void GDPR::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["DisplayConsent"] = DisplayConsent;
    fields["selectedMethodName"] = selectedMethodName;
    fields["targetScript"] = targetScript ? targetScript->gameObject().name : "";
}

} // namespace velmoro
