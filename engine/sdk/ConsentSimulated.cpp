/*
 * Simulates a consent service on a queue of delayed answers and at most one form on screen.
 * Requests add closures to the queue, and the frame and pause hooks call Pump, which first closes
 * a form whose time is up and then runs the closures that are due. An update turns the policy and
 * the stored decision into the status and privacy values, which later form requests depend on, so
 * an update has to answer before a form can appear. Both form kinds end in Core::Answer, which
 * stores the decision, lifts the pause and calls back.
 */
#include "engine/sdk/ConsentSimulated.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/sdk/LiveServices.h"

namespace velmoro {

namespace {

// Only the presence of this key counts as a decision: "declined" settles the question as much as
// "given" does.
constexpr const char* kDecisionKey = "ConsentDecision";

// Error codes the simulated service answers with
constexpr int kUpdateFailed = 1;
constexpr int kFormLoadFailed = 2;
constexpr int kFormDismissFailed = 3;
constexpr int kNoPrivacyOptions = 4;

} // namespace

std::optional<ConsentSettings::Policy> ParseConsentPolicy(const std::string& text) {
    using P = ConsentSettings::Policy;
    if (text == "required") return P::Required;
    if (text == "obtained") return P::Obtained;
    if (text == "not-required") return P::NotRequired;
    if (text == "error") return P::Error;
    return std::nullopt;
}

// Held by shared_ptr so that queued closures can keep a weak_ptr to it. The queue lives in here
// too, so a strong pointer in a closure would form a cycle and keep the core alive.
struct SimulatedConsent::Core {
    ConsentSettings settings;
    SaveStore* store = nullptr;
    bool interactive = false;
    Stats stats;
    ConsentStatus status = ConsentStatus::Unknown;
    PrivacyOptionsRequirementStatus privacy = PrivacyOptionsRequirementStatus::Unknown;

    struct Due {
        double at;
        std::function<void()> run;
    };
    std::vector<Due> due;   // in request order, so equal due times keep it

    bool showing = false;
    FormKind kind = FormKind::Consent;
    // Real time at which a headless form answers itself; ignored while interactive is set.
    double closeAt = 0;
    ConsentAnswer onDismissed;

    SaveStore& Store() { return store ? *store : SaveStore::Default(); }
    bool Decided() { return Store().Exists(kDecisionKey); }

    // Never runs the closure itself, even for 0 seconds: it waits for a Pump, which keeps the
    // promise that answers come after the call has returned.
    void Later(float seconds, std::function<void()> run) {
        due.push_back({Time::realtimeSinceStartup() + seconds, std::move(run)});
    }

    void ApplyUpdate() {
        using P = ConsentSettings::Policy;
        switch (settings.policy) {
        case P::Required:
            status = Decided() ? ConsentStatus::Obtained : ConsentStatus::Required;
            privacy = PrivacyOptionsRequirementStatus::Required;
            break;
        case P::Obtained:
            // Saves only when nothing is stored, so an earlier "declined" is not overwritten.
            if (!Decided()) Store().Save<std::string>(kDecisionKey, "given");
            status = ConsentStatus::Obtained;
            privacy = PrivacyOptionsRequirementStatus::Required;
            break;
        case P::NotRequired:
            status = ConsentStatus::NotRequired;
            privacy = PrivacyOptionsRequirementStatus::NotRequired;
            break;
        case P::Error: break;   // what was known before stays
        }
    }

    // Callers check `showing` first, since a second form would replace the first one's callback
    // and leave it unanswered.
    void Show(FormKind formKind, ConsentAnswer answer) {
        ++stats.forms;
        showing = true;
        kind = formKind;
        closeAt = Time::realtimeSinceStartup() + settings.formSeconds;
        onDismissed = std::move(answer);
        Application::RequestPause(true);
    }

    // All state is settled before the callback runs, so the callback sees the new status and an
    // unpaused app. A repeated answer finds `showing` false and does nothing.
    void Answer(bool consent) {
        if (!showing) return;
        Store().Save<std::string>(kDecisionKey, consent ? "given" : "declined");
        status = ConsentStatus::Obtained;
        showing = false;
        Application::RequestPause(false);
        std::optional<FormError> error;
        // The decision is already saved here: with DismissError the caller gets error 3 although
        // the status is Obtained. The privacy options form never reports this error.
        if (kind == FormKind::Consent && settings.form == ConsentSettings::Form::DismissError)
            error = FormError{kFormDismissFailed, "the consent form closed before its result was confirmed"};
        if (auto done = std::exchange(onDismissed, nullptr)) done(error);
    }

    void Pump() {
        const double now = Time::realtimeSinceStartup();
        if (showing && !interactive && now >= closeAt) {
            Log::Info(std::string("consent form: ") + (settings.headlessConsents ? "consent given" : "consent not given"));
            Answer(settings.headlessConsents);
        }
        // Moves what is due to the back, both halves keeping request order. With now = 5 and times
        // 5.0, 5.2, 4.9, the 5.2 entry stays and 5.0 runs before 4.9.
        auto split = std::stable_partition(due.begin(), due.end(), [now](const Due& d) { return d.at > now; });
        // Taken out of the queue before any of them runs, because a callback may make a new
        // request and so grow `due` during the loop.
        std::vector<Due> ready(std::make_move_iterator(split), std::make_move_iterator(due.end()));
        due.erase(split, due.end());
        for (auto& d : ready) d.run();
    }

    // Status, privacy and the stored decision survive; only pending work, the form and the
    // counters go.
    void OnReset() {
        due.clear();
        showing = false;
        onDismissed = nullptr;
        stats = {};
    }
};

void SimulatedConsent::InstallHooks() {
    InstallServiceHooks<SimulatedConsent>([](SimulatedConsent& s) { s.Pump(); }, [](SimulatedConsent& s) { s.core_->OnReset(); });
}

SimulatedConsent::SimulatedConsent(ConsentSettings settings, SaveStore* store) : core_(std::make_shared<Core>()) {
    core_->settings = settings;
    core_->store = store;
    InstallHooks();
    Join(this);
}

// The hooks walk raw pointers, so the service must leave the list before it is gone.
SimulatedConsent::~SimulatedConsent() {
    Leave(this);
}

// The latency is fixed at the call, but the policy is read when the answer falls due, so
// SetSettings in between changes the outcome.
void SimulatedConsent::Update(ConsentAnswer onUpdated) {
    ++core_->stats.updates;
    std::weak_ptr<Core> weak = core_;
    core_->Later(core_->settings.latency, [weak, onUpdated = std::move(onUpdated)] {
        auto core = weak.lock();
        if (!core) return;
        std::optional<FormError> error;
        if (core->settings.policy == ConsentSettings::Policy::Error)
            error = FormError{kUpdateFailed, "consent information update failed: the consent service could not be reached"};
        else
            core->ApplyUpdate();
        if (onUpdated) onUpdated(error);
    });
}

void SimulatedConsent::LoadAndShowConsentFormIfRequired(ConsentAnswer onDismissed) {
    std::weak_ptr<Core> weak = core_;
    // Judged at the call, not when the form would load. Before the first successful update the
    // status is Unknown, so the caller gets an answer without error and no form.
    if (core_->status != ConsentStatus::Required) {
        // Nothing to ask: answered in the next frame, like the real thing
        core_->Later(0, [onDismissed = std::move(onDismissed)] {
            if (onDismissed) onDismissed(std::nullopt);
        });
        return;
    }
    core_->Later(core_->settings.latency, [weak, onDismissed = std::move(onDismissed)] {
        auto core = weak.lock();
        if (!core) return;
        // A form already on screen counts as a load failure for the newcomer, which leaves the
        // first form and its callback intact.
        if (core->settings.form == ConsentSettings::Form::LoadError || core->showing) {
            if (onDismissed) onDismissed(FormError{kFormLoadFailed, "the consent form could not be loaded"});
            return;
        }
        core->Show(FormKind::Consent, onDismissed);
    });
}

void SimulatedConsent::ShowPrivacyOptionsForm(ConsentAnswer onDismissed) {
    std::weak_ptr<Core> weak = core_;
    core_->Later(core_->settings.latency, [weak, onDismissed = std::move(onDismissed)] {
        auto core = weak.lock();
        if (!core) return;
        // Unlike the consent form's status, this is checked when the request falls due, so an
        // update answered in the meantime counts.
        if (core->privacy != PrivacyOptionsRequirementStatus::Required || core->showing) {
            if (onDismissed) onDismissed(FormError{kNoPrivacyOptions, "the privacy options form is not available here"});
            return;
        }
        core->Show(FormKind::PrivacyOptions, onDismissed);
    });
}

ConsentStatus SimulatedConsent::consentStatus() const { return core_->status; }
PrivacyOptionsRequirementStatus SimulatedConsent::privacyOptionsRequirementStatus() const { return core_->privacy; }

// Obtained covers a declined form as well, so this says that the question is settled, not that the
// user agreed.
bool SimulatedConsent::CanRequestAds() const {
    return core_->status == ConsentStatus::Obtained || core_->status == ConsentStatus::NotRequired;
}

// Leaves queued answers and a form on screen alone. Under the Required policy the next update
// finds no decision and asks again.
void SimulatedConsent::Reset() {
    core_->Store().Delete(kDecisionKey);
    core_->status = ConsentStatus::Unknown;
    core_->privacy = PrivacyOptionsRequirementStatus::Unknown;
}

void SimulatedConsent::SetSettings(const ConsentSettings& settings) { core_->settings = settings; }
ConsentSettings SimulatedConsent::settings() const { return core_->settings; }

// The rectangles are filled in even when no form is up, so callers must check `showing` first.
SimulatedConsent::FormScreen SimulatedConsent::form() const {
    FormScreen f;
    f.showing = core_->showing;
    f.kind = core_->kind;
    f.bounds = Rect{0, 0, 1080, 1920};
    f.consentButton = Rect{140, 1230, 800, 150};
    f.declineButton = Rect{140, 1420, 800, 130};
    return f;
}

// Switching this off while a form is past its closeAt lets the next Pump close it with the
// headless answer.
void SimulatedConsent::SetInteractive(bool interactive) { core_->interactive = interactive; }
void SimulatedConsent::Answer(bool consent) { core_->Answer(consent); }

bool SimulatedConsent::OnScreen() const { return core_->showing; }

bool SimulatedConsent::Press(glm::vec2 point) {
    FormScreen f = form();
    if (!f.showing) return false;
    if (Contains(f.consentButton, point)) Answer(true);
    else if (Contains(f.declineButton, point)) Answer(false);
    return true;   // the form covers the game: nothing behind it gets the click
}

SimulatedConsent::Stats SimulatedConsent::stats() const { return core_->stats; }
void SimulatedConsent::Pump() { core_->Pump(); }

} // namespace velmoro
