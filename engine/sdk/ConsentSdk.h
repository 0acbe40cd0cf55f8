#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The consent SDK as the game uses it: refresh what is known about the user's advertising consent,
// show the consent form when the user still has to decide, show the privacy options form where the
// user may change the decision, say whether ads may be requested, and forget the decision.
//
// Threads: every call and every answer is on the main thread; answers always come later, never
// inside the call. SimulatedConsent (ConsentSimulated.h) is the implementation used on the desktop
// and headless; a real SDK plugs in behind the same class on a phone.
namespace velmoro {

enum class ConsentStatus {
    Unknown,       // nothing asked yet, or the last update failed
    NotRequired,   // the user lives where no consent is needed
    Required,      // the user has to decide: the consent form is due
    Obtained,      // the user has decided (consented or not)
};
const char* ConsentStatusName(ConsentStatus status);

enum class PrivacyOptionsRequirementStatus {
    Unknown,
    NotRequired,
    Required,   // the app must offer a way back to the privacy options form
};

struct FormError {
    int errorCode = 0;
    std::string message;
};
// Every answer: no error, or the error of the step
using ConsentAnswer = std::function<void(const std::optional<FormError>& error)>;

class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;

    // Refreshes the consent information (default request parameters)
    virtual void Update(ConsentAnswer onUpdated) = 0;
    // Loads and shows the consent form if the status is Required; answers when it is dismissed,
    // or at once (in a later frame) when no form was needed
    virtual void LoadAndShowConsentFormIfRequired(ConsentAnswer onDismissed) = 0;
    // Shows the privacy options form; an error when the user's region has none
    virtual void ShowPrivacyOptionsForm(ConsentAnswer onDismissed) = 0;

    virtual ConsentStatus consentStatus() const = 0;
    virtual PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const = 0;
    virtual bool CanRequestAds() const = 0;
    // Forgets the stored decision; the next update starts over
    virtual void Reset() = 0;

    // The SDK the game talks to. Without one installed, the first Get makes a SimulatedConsent
    // for a region where no consent is needed.
    static void Install(std::shared_ptr<ConsentSdk> sdk);
    static std::shared_ptr<ConsentSdk> Get();
};

} // namespace velmoro
