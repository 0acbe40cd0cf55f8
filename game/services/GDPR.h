#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/sdk/ConsentSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"

namespace velmoro {

// Gathers the user's advertising consent through the consent SDK before any ad is requested, offers
// the privacy options form and a consent reset on two buttons, shows consent errors in a popup, and,
// once the SDK says ads may be requested, calls one configured method on one configured component
// (the ad service's start). The method is named in the scene data and resolved through
// ScriptMethods, so only methods a scene builder registered can run.
//
// The gathering runs on the component's first frame, once per creation of its scene, and only when
// the device has a network at that moment. Its error pops up until the player has closed it once in
// the app run (the run scene's component gathers again at every load); the privacy options form's
// error shows at every press.
class GDPR : public Behaviour {
public:
    // An error message, or nothing when the step succeeded
    using ConsentCallback = std::function<void(const std::optional<std::string>& error)>;

    // [SECTION] Scene data
    bool DisplayConsent = true;   // false: the component does nothing at all
    Ref<Button> ResetConsentButton;
    Ref<Button> UpdateConsentButton;   // interactable only while privacy options are required
    Ref<GameObject> ErrorPopup;
    Ref<TextLabel> ErrorText;
    Ref<Behaviour> targetScript;
    std::string selectedMethodName;
    // The SDK to use; empty: ConsentSdk::Get() when first needed
    std::shared_ptr<ConsentSdk> sdk;

    bool CanRequestAds();

    void GatherConsent(ConsentCallback onComplete);
    void ShowConsentOptionsForm(ConsentCallback onComplete);
    void ShowConsentAgain() { ShowConsentOptionsForm(nullptr); }
    void ResetConsentInformation();

    void Start() override;
    void Update() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    std::shared_ptr<ConsentSdk> Sdk();
    void StartGathering();
    void UpdateButtons();
    void UpdateErrorPopup(const std::optional<std::string>& message);
    void InvokeConfiguredMethod();
    // onComplete, then the error popup; `gathering`: the popup shows a gathering's error once per app run
    ConsentCallback Chain(ConsentCallback onComplete, bool gathering);

    // The completion of the start-up gathering: made once, reused
    ConsentCallback onGathered_;
    bool showingGatheringError_ = false;   // the popup is up with the gathering's error
};

} // namespace velmoro
