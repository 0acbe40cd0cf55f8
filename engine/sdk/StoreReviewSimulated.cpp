/*
 * Keeps pending answers and the open dialog in one Core, which the service owns and its managers
 * reach through a weak pointer. A request fixes its answer at once and queues it with a due time,
 * and a later Pump delivers it. A launch requests the app pause and stores the close time and
 * callback, which Close uses when Pump or PressClose ends the dialog.
 */
#include "engine/sdk/StoreReviewSimulated.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/sdk/LiveServices.h"

namespace velmoro {

// Error code of a request the simulated store refuses
constexpr int kReviewErrorCode = -100;

struct SimulatedStoreReview::Core {
    StoreReviewSettings settings;
    bool interactive = false;
    Stats stats;
    int nextInfo = 1;

    struct Answer {
        double at;
        ReviewFlowCallback callback;
        ReviewFlowAnswer answer;
    };
    // Not sorted by due time: latency can change between requests, so Pump has to test every
    // entry.
    std::vector<Answer> answers;   // in request order, so equal due times keep it

    bool showing = false;
    double closeAt = 0;
    std::function<void()> onClosed;

    // State is cleared and the callback moved out before it is called, so onClosed may launch
    // another dialog without its new state being overwritten.
    void Close() {
        showing = false;
        Application::RequestPause(false);
        if (auto done = std::exchange(onClosed, nullptr)) done();
    }

    void Pump() {
        const double now = Time::realtimeSinceStartup();
        // The dialog closes before answers go out, so an answer callback in the same Pump can
        // launch a new one, which stays up at least until the next Pump.
        if (showing && !interactive && now >= closeAt) Close();
        std::vector<Answer> due;
        // Entries not yet due move to the front and keep their order. With a latency of 0.5, a
        // request made at 10.0 is due at 10.5: a Pump at 10.4 keeps it, one at exactly 10.5
        // delivers it.
        auto split = std::stable_partition(answers.begin(), answers.end(), [now](const Answer& a) { return a.at > now; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(answers.end()));
        answers.erase(split, answers.end());
        // Due entries have already left the queue, so a callback may make a new request; even with
        // zero latency that one waits for the next Pump.
        for (auto& a : due) a.callback(a.answer);
    }

    // Settings, interactive and nextInfo are kept, so info ids go on counting after a reset.
    void OnReset() {
        answers.clear();
        showing = false;
        onClosed = nullptr;
        stats = {};
    }
};

namespace {

class SimReviewManager final : public ReviewManager {
public:
    explicit SimReviewManager(std::weak_ptr<SimulatedStoreReview::Core> core) : core_(std::move(core)) {}

    bool RequestReviewFlow(ReviewFlowCallback onComplete, std::string& failure) override {
        auto core = core_.lock();
        if (!core) {
            failure = "the review service is gone";
            return false;
        }
        ++core->stats.requests;
        ReviewFlowAnswer answer;
        switch (core->settings.answer) {
        case StoreReviewSettings::Answer::ReviewInfo:
            answer.info = std::make_shared<ReviewInfo>(ReviewInfo{"review-" + std::to_string(core->nextInfo++)});
            break;
        case StoreReviewSettings::Answer::NullInfo: break;
        case StoreReviewSettings::Answer::Error:
        // Reached when the settings turn Unavailable after this manager was made; the request is
        // still accepted and fails through its callback.
        case StoreReviewSettings::Answer::Unavailable:
            answer.errorCode = kReviewErrorCode;
            answer.error = "review flow refused by the store";
            break;
        }
        core->answers.push_back({Time::realtimeSinceStartup() + core->settings.latency, std::move(onComplete), answer});
        return true;
    }

    void LaunchReviewFlow(const ReviewInfoPtr& info, std::function<void()> onClosed) override {
        auto core = core_.lock();
        // Infos are compared by pointer, not by id. A launch refused because a dialog is showing
        // does not spend its info, so it can be tried again later.
        const bool fresh = info && std::find(spent_.begin(), spent_.end(), info) == spent_.end();
        if (!core || !fresh || core->showing) {
            Log::Info("store review: nothing to launch");
            if (onClosed) onClosed();
            return;
        }
        spent_.push_back(info);
        ++core->stats.dialogs;
        core->showing = true;
        core->closeAt = Time::realtimeSinceStartup() + core->settings.dialogSeconds;
        core->onClosed = std::move(onClosed);
        Application::RequestPause(true);
    }

private:
    std::weak_ptr<SimulatedStoreReview::Core> core_;
    // Owning the spent infos keeps their addresses from being reused, so a new info can't be
    // mistaken for a spent one.
    std::vector<ReviewInfoPtr> spent_;
};

} // namespace

void SimulatedStoreReview::InstallHooks() {
    InstallServiceHooks<SimulatedStoreReview>([](SimulatedStoreReview& s) { s.Pump(); }, [](SimulatedStoreReview& s) { s.core_->OnReset(); });
}

SimulatedStoreReview::SimulatedStoreReview(StoreReviewSettings settings) : core_(std::make_shared<Core>()) {
    core_->settings = settings;
    InstallHooks();
    Join(this);
}

SimulatedStoreReview::~SimulatedStoreReview() {
    Leave(this);
}

std::shared_ptr<ReviewManager> SimulatedStoreReview::CreateReviewManager(std::string& failure) {
    if (core_->settings.answer == StoreReviewSettings::Answer::Unavailable) {
        failure = "the store app is not available on this device";
        return nullptr;
    }
    ++core_->stats.managers;
    // The manager gets only a weak reference: if it outlives the service, its requests return
    // false and its launches close at once.
    return std::make_shared<SimReviewManager>(core_);
}

void SimulatedStoreReview::SetSettings(const StoreReviewSettings& settings) { core_->settings = settings; }
StoreReviewSettings SimulatedStoreReview::settings() const { return core_->settings; }

SimulatedStoreReview::Dialog SimulatedStoreReview::dialog() const {
    Dialog d;
    d.showing = core_->showing;
    d.bounds = Rect{90, 660, 900, 600};
    d.closeButton = Rect{390, 700, 300, 120};
    return d;
}

void SimulatedStoreReview::SetInteractive(bool interactive) { core_->interactive = interactive; }

void SimulatedStoreReview::PressClose() {
    if (core_->showing) core_->Close();
}

SimulatedStoreReview::Stats SimulatedStoreReview::stats() const { return core_->stats; }

void SimulatedStoreReview::Pump() { core_->Pump(); }

} // namespace velmoro
