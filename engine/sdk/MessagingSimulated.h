#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdk/AnalyticsSink.h"
#include "engine/sdk/MessagingSdk.h"
#include "engine/time/Random.h"

namespace velmoro {

struct MessagingSettings {
    bool dependenciesAvailable = true;   // false: the check answers UnavailableOther
    float latency = 0.1f;                // real seconds from the check to its answer
    float tokenLatency = 0.3f;           // real seconds from the first token subscription to the token
    // The analytics file; empty: events are counted but written nowhere
    std::filesystem::path analyticsFile;
    uintmax_t analyticsMaxBytes = 4u << 20;
};

// Reads "ok" or "unavailable" (the --analytics flag)
std::optional<bool> ParseAnalyticsAvailability(const std::string& text);
// Reads "title|body" (the --push flag); nothing when there is no '|'
std::optional<PushNotification> ParsePushText(const std::string& text);

// A messaging and analytics service that behaves like the real one, without its servers.
//
// The dependency check is answered on a worker thread: when its answer falls due (on the host's
// real clock, at the start of a frame or a paused tick), the main thread starts a thread that
// calls the answer and waits for it, so the frame it lands in never depends on scheduling. Until
// a check has answered Available, events are dropped and no notification is sent.
//
// Notifications arrive on the main thread: the registration token once, tokenLatency after the
// first token subscription; push messages as they are delivered, held while nobody listens.
// Analytics events go to the sink with the host's real time as "t".
class SimulatedMessaging : public MessagingSdk {
public:
    explicit SimulatedMessaging(MessagingSettings settings = {}, uint64_t seed = Random::NextSeed());
    ~SimulatedMessaging() override;
    SimulatedMessaging(const SimulatedMessaging&) = delete;
    SimulatedMessaging& operator=(const SimulatedMessaging&) = delete;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) override;
    std::shared_ptr<MessagingApp> DefaultInstance() override;
    void LogEvent(const std::string& name, const nlohmann::json& params) override;
    MessagingSubscription SubscribeTokenReceived(std::function<void(const TokenReceivedEvent&)> handler) override;
    MessagingSubscription SubscribeMessageReceived(std::function<void(const MessageReceivedEvent&)> handler) override;

    // A push message from the service (main thread); delivered at the next frame once someone listens
    void DeliverMessage(PushMessage message);

    // [SECTION] What happened, for tests
    struct LoggedEvent {
        std::string name;
        nlohmann::json params;
    };
    std::vector<LoggedEvent> events() const;   // accepted events, in order (the last 2048 to 4096)
    int droppedEvents() const;
    std::string token() const;                 // the registration token handed out ("" before)
    bool answeredOnWorker() const;             // the last check's answer ran off the main thread

    void Pump();

    struct Core;

private:
    static void InstallHooks();
    std::shared_ptr<Core> core_;
};

} // namespace velmoro
