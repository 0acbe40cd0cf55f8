#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/Assets.h"   // Rect of the form
#include "engine/sdk/ConsentSdk.h"
#include "engine/sdk/SdkOverlay.h"

namespace velmoro {

class SaveStore;

struct ConsentSettings {
    // Where the user is and what the consent service answers an update with
    enum class Policy {
        Required,      // consent is needed: the form shows until the user has decided once
        Obtained,      // consent is needed and was given earlier (on another install, say)
        NotRequired,   // no consent is needed: no form, no privacy options
        Error,         // every update fails
    };
    // How the consent form ends
    enum class Form {
        Answered,       // the user decides and the form closes
        LoadError,      // the form cannot be loaded: no decision, an error
        DismissError,   // the user decides, but the dismissal reports an error
    };
    Policy policy = Policy::Required;
    Form form = Form::Answered;
    float latency = 0.2f;        // real seconds from a request to its answer (updates, form loads)
    float formSeconds = 2.0f;    // headless: the user answers a form after this long
    bool headlessConsents = true;   // the headless user's answer: consent given (false: not given)
};

// Reads "required", "obtained", "not-required" or "error" (the --consent flag)
std::optional<ConsentSettings::Policy> ParseConsentPolicy(const std::string& text);

// A consent SDK that behaves like the real one, without its servers. Answers fall due on the host's
// real clock and are delivered at the start of a frame (or a tick of the paused app), on the main
// thread, so a headless run replays exactly.
//
// The user's decision is kept in the save store (key "ConsentDecision": "given" or "declined"), so
// a second run finds consent obtained. A form on screen pauses the app; it closes when the user
// presses one of its two buttons (someone at the window) or, headless, after formSeconds with the
// headless answer. Runtime::Reset drops pending answers and closes a form without calling back.
class SimulatedConsent : public ConsentSdk, public SdkOverlay {
public:
    // `store` null: the game's default store
    explicit SimulatedConsent(ConsentSettings settings = {}, SaveStore* store = nullptr);
    ~SimulatedConsent() override;

    void Update(ConsentAnswer onUpdated) override;
    void LoadAndShowConsentFormIfRequired(ConsentAnswer onDismissed) override;
    void ShowPrivacyOptionsForm(ConsentAnswer onDismissed) override;
    ConsentStatus consentStatus() const override;
    PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const override;
    bool CanRequestAds() const override;
    void Reset() override;

    void SetSettings(const ConsentSettings& settings);
    ConsentSettings settings() const;

    // [SECTION] The form, for the window renderer (1080×1920 screen, y down)
    enum class FormKind { Consent, PrivacyOptions };
    struct FormScreen {
        bool showing = false;
        FormKind kind = FormKind::Consent;
        Rect bounds;
        Rect consentButton;
        Rect declineButton;
    };
    FormScreen form() const;
    // Someone is at the window: a form waits for a button instead of its timer
    void SetInteractive(bool interactive);
    // The user's answer to the form on screen (nothing when none is)
    void Answer(bool consent);

    bool OnScreen() const override;
    void Paint(std::vector<SdkPaint>& out) const override;
    bool Press(glm::vec2 point) override;

    // [SECTION] What happened, for tests
    struct Stats {
        int updates = 0;
        int forms = 0;   // forms that went on screen
    };
    Stats stats() const;

    void Pump();

    struct Core;

private:
    static void InstallHooks();
    std::shared_ptr<Core> core_;
};

} // namespace velmoro
