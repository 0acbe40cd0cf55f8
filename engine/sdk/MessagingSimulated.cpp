/*
 * Simulates a messaging and analytics service in-process, with its state in a Core that
 * subscriptions reach through weak pointers. Calls mostly queue work: a dependency check gets a
 * due time, a push message waits in the inbox, and Pump on the main thread later fires whatever is
 * due. The first check answered Available opens the gate that logged events, the app instance, the
 * token and messages depend on. Callbacks run with the mutex released, because they may call back
 * into the service, which locks it again.
 */
#include "engine/sdk/MessagingSimulated.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/sdk/SdkThreads.h"
#include "engine/time/Time.h"
#include "engine/sdk/LiveServices.h"

namespace velmoro {

namespace {

} // namespace

// Matches exactly; any other text, the empty string included, gives nullopt, so a mistyped value
// stays distinct from "unavailable".
std::optional<bool> ParseAnalyticsAvailability(const std::string& text) {
    if (text == "ok") return true;
    if (text == "unavailable") return false;
    return std::nullopt;
}

std::optional<PushNotification> ParsePushText(const std::string& text) {
    // Only the first bar splits: "Sale|a|b" gives "Sale" and "a|b", and "|x" gives an empty first
    // part.
    const auto bar = text.find('|');
    if (bar == std::string::npos) return std::nullopt;
    return PushNotification{text.substr(0, bar), text.substr(bar + 1)};
}

// `mutex` guards what the worker thread and LogEvent callers touch (ready, app, handlers, events);
// the rest is main-thread only
struct SimulatedMessaging::Core {
    MessagingSettings settings;
    std::mt19937_64 rng;
    // Null when no analytics file is set. Assigned only in the constructor, so LogEvent tests it
    // without the lock.
    std::unique_ptr<AnalyticsSink> sink;

    mutable std::mutex mutex;
    bool ready = false;
    std::shared_ptr<MessagingApp> app;
    std::vector<LoggedEvent> events;
    int dropped = 0;
    // Shared by both handler lists and only counts up, so an id is not handed out again after its
    // handler is removed.
    int nextHandler = 1;
    std::vector<std::pair<int, std::function<void(const TokenReceivedEvent&)>>> tokenHandlers;
    std::vector<std::pair<int, std::function<void(const MessageReceivedEvent&)>>> messageHandlers;
    bool workerAnswer = false;

    // Main thread only
    struct Check {
        double at;
        std::function<void(DependencyStatus)> onDone;
    };
    std::vector<Check> checks;
    std::string token;
    double tokenAt = -1;   // when the token falls due; -1: not asked for
    bool tokenSent = false;
    std::vector<PushMessage> inbox;

    template <class Handler>
    int Add(std::vector<std::pair<int, Handler>>& list, Handler handler) {
        std::lock_guard lock(mutex);
        int id = nextHandler++;
        list.emplace_back(id, std::move(handler));
        return id;
    }
    // Holds the core weakly, so a subscription that ends after the service does nothing, as does
    // an id already removed or cleared by a reset. The list comes as a member pointer because it
    // can only be resolved once the core is known to be alive.
    template <class Handler>
    static void Remove(std::weak_ptr<Core> weak, std::vector<std::pair<int, Handler>> Core::*list, int id) {
        auto core = weak.lock();
        if (!core) return;
        std::lock_guard lock(core->mutex);
        auto& l = (*core).*list;
        l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& p) { return p.first == id; }), l.end());
    }

    // Runs one due check. The ready flag and app are set before the callback, so onDone can
    // already fetch the app and log events. An unavailable answer leaves an earlier Available one
    // in force, since ready is not set back to false.
    void Answer(Check& check) {
        const DependencyStatus status =
            settings.dependenciesAvailable ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
        if (status == DependencyStatus::Available) {
            std::lock_guard lock(mutex);
            ready = true;
            if (!app) app = std::make_shared<MessagingApp>(MessagingApp{"[DEFAULT]"});
        }
        const auto mainThread = std::this_thread::get_id();
        bool offMain = false;
        auto answer = [&] {
            offMain = std::this_thread::get_id() != mainThread;
            if (check.onDone) check.onDone(status);
        };
        if (SdkWorkerThreads()) {
            std::thread worker(answer);
            // The join is required: the worker uses check, status and offMain by reference, and
            // they belong to this call. It also makes offMain readable below without a lock.
            worker.join();
        } else {
            answer();   // a build without threads answers on the main thread
        }
        std::lock_guard lock(mutex);
        workerAnswer = offMain;
    }

    void Pump() {
        const double now = Time::realtimeSinceStartup();
        // Checks not yet due move to the front and keep their order; the due ones form the tail.
        // That tail is moved to a local list before any answer runs, because onDone may queue
        // another check and so reallocate the vector.
        auto split = std::stable_partition(checks.begin(), checks.end(), [now](const Check& c) { return c.at > now; });
        std::vector<Check> due(std::make_move_iterator(split), std::make_move_iterator(checks.end()));
        checks.erase(split, checks.end());
        for (auto& c : due) Answer(c);

        bool isReady;
        std::vector<std::function<void(const TokenReceivedEvent&)>> onToken;
        std::vector<std::function<void(const MessageReceivedEvent&)>> onMessage;
        {
            // Copied after the answers have run, so handlers subscribed in onDone count in this
            // same pump. Calling copies lets a handler subscribe or unsubscribe freely, but one
            // removed during this pump may still be called once more.
            std::lock_guard lock(mutex);
            isReady = ready;
            for (auto& [id, h] : tokenHandlers) onToken.push_back(h);
            for (auto& [id, h] : messageHandlers) onMessage.push_back(h);
        }
        if (!isReady) return;
        // The wait starts at the first pump that finds the service ready and a token handler
        // present. With a latency of 0.3, a pump at 5.0 sets 5.3, and the first pump from then on
        // with a listener sends it.
        if (tokenAt < 0 && !onToken.empty()) tokenAt = now + settings.tokenLatency;
        if (!tokenSent && tokenAt >= 0 && now >= tokenAt && !onToken.empty()) {
            // Set once and kept through a reset, so a handler that subscribes later gets no event
            // for the token.
            tokenSent = true;
            // Sixteen hex digits and the terminator. The digits come from the seeded generator, so
            // the same seed yields the same token.
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(rng()));
            token = std::string("sim-") + hex + ":APA91b" + std::to_string(rng() % 1000000);
            for (auto& h : onToken) h(TokenReceivedEvent{token});
        }
        if (!onMessage.empty() && !inbox.empty()) {
            // Emptied before delivery, so a message that a handler delivers in turn waits for the
            // next pump instead of growing the list being walked.
            auto messages = std::move(inbox);
            inbox.clear();
            for (auto& m : messages)
                for (auto& h : onMessage) h(MessageReceivedEvent{m});
        }
    }

    // Drops pending work and handlers, while readiness, the app, the token and the logged events
    // carry over.
    void OnReset() {
        checks.clear();
        inbox.clear();
        std::lock_guard lock(mutex);
        tokenHandlers.clear();
        messageHandlers.clear();
    }
};

void SimulatedMessaging::InstallHooks() {
    InstallServiceHooks<SimulatedMessaging>([](SimulatedMessaging& s) { s.Pump(); }, [](SimulatedMessaging& s) { s.core_->OnReset(); });
}

SimulatedMessaging::SimulatedMessaging(MessagingSettings settings, uint64_t seed) : core_(std::make_shared<Core>()) {
    core_->settings = settings;
    core_->rng.seed(seed);
    if (!settings.analyticsFile.empty())
        core_->sink = std::make_unique<AnalyticsSink>(settings.analyticsFile, settings.analyticsMaxBytes);
    InstallHooks();
    Join(this);
}

SimulatedMessaging::~SimulatedMessaging() {
    Leave(this);
}

void SimulatedMessaging::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
    // Even with zero latency the callback waits for a Pump and does not run inside this call.
    core_->checks.push_back({Time::realtimeSinceStartup() + core_->settings.latency, std::move(onDone)});
}

std::shared_ptr<MessagingApp> SimulatedMessaging::DefaultInstance() {
    std::lock_guard lock(core_->mutex);
    return core_->ready ? core_->app : nullptr;
}

void SimulatedMessaging::LogEvent(const std::string& name, const nlohmann::json& params) {
    {
        std::lock_guard lock(core_->mutex);
        // Events logged before readiness are counted and lost, not queued for later.
        if (!core_->ready) {
            ++core_->dropped;
            return;
        }
        // The last 2048 to 4096 events: the sink has them all, a long session must not grow
        auto& events = core_->events;
        // Dropping half at once keeps the costly front erase rare: at 4096 events, 2048 go and the
        // new one makes 2049.
        if (events.size() >= 4096) events.erase(events.begin(), events.begin() + 2048);
        events.push_back({name, params});
    }
    if (core_->sink) core_->sink->Write(Time::realtimeSinceStartup(), name, params);
}

MessagingSubscription SimulatedMessaging::SubscribeTokenReceived(std::function<void(const TokenReceivedEvent&)> handler) {
    int id = core_->Add(core_->tokenHandlers, std::move(handler));
    // A strong pointer here would let a forgotten subscription keep the whole core alive.
    std::weak_ptr<Core> weak = core_;
    return MessagingSubscription([weak, id] { Core::Remove(weak, &Core::tokenHandlers, id); });
}

MessagingSubscription SimulatedMessaging::SubscribeMessageReceived(std::function<void(const MessageReceivedEvent&)> handler) {
    int id = core_->Add(core_->messageHandlers, std::move(handler));
    std::weak_ptr<Core> weak = core_;
    return MessagingSubscription([weak, id] { Core::Remove(weak, &Core::messageHandlers, id); });
}

void SimulatedMessaging::DeliverMessage(PushMessage message) { core_->inbox.push_back(std::move(message)); }

std::vector<SimulatedMessaging::LoggedEvent> SimulatedMessaging::events() const {
    std::lock_guard lock(core_->mutex);
    return core_->events;
}

int SimulatedMessaging::droppedEvents() const {
    std::lock_guard lock(core_->mutex);
    return core_->dropped;
}

std::string SimulatedMessaging::token() const { return core_->token; }

bool SimulatedMessaging::answeredOnWorker() const {
    std::lock_guard lock(core_->mutex);
    return core_->workerAnswer;
}

void SimulatedMessaging::Pump() { core_->Pump(); }

} // namespace velmoro
