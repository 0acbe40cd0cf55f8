#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

// The push messaging and analytics service as the game uses it: check (and where it can, fix) the
// service's dependencies, then take the default app, log analytics events and listen for the push
// registration token and for push messages.
//
// Threads: the dependency check answers on a worker thread; LogEvent and the subscriptions may be
// called from any thread. Token and message notifications arrive on the main thread.
namespace velmoro {

// Available is 0, as the service numbers it; everything else means the service cannot run
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

// The service's default app: proof that it is ready
struct MessagingApp {
    std::string name;
};

struct PushNotification {
    std::string title;
    std::string body;
};
struct PushMessage {
    std::string from;
    std::optional<PushNotification> notification;   // none: a data-only message
    nlohmann::json data = nlohmann::json::object();
};

struct TokenReceivedEvent {
    std::string token;   // empty: no token carried
};
struct MessageReceivedEvent {
    std::optional<PushMessage> message;
};

// Dropping it unsubscribes; Release keeps the subscription for the service's whole life
class MessagingSubscription {
public:
    MessagingSubscription() = default;
    explicit MessagingSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~MessagingSubscription() { Cancel(); }
    MessagingSubscription(MessagingSubscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    MessagingSubscription& operator=(MessagingSubscription&& o) noexcept {
        if (this != &o) {
            Cancel();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    void Cancel() {
        if (auto c = std::exchange(cancel_, nullptr)) c();
    }
    void Release() { cancel_ = nullptr; }

private:
    std::function<void()> cancel_;
};

class MessagingSdk {
public:
    virtual ~MessagingSdk() = default;

    // Answers once, on a worker thread
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) = 0;
    // Null until a check has answered Available
    virtual std::shared_ptr<MessagingApp> DefaultInstance() = 0;
    // One analytics event; params is a JSON object of numbers, strings and booleans. Events before
    // the service is ready are dropped.
    virtual void LogEvent(const std::string& name, const nlohmann::json& params = nlohmann::json::object()) = 0;
    virtual MessagingSubscription SubscribeTokenReceived(std::function<void(const TokenReceivedEvent&)> handler) = 0;
    virtual MessagingSubscription SubscribeMessageReceived(std::function<void(const MessageReceivedEvent&)> handler) = 0;

    // The service the game talks to. Without one installed, the first Get makes a
    // SimulatedMessaging with default settings (and no analytics file).
    static void Install(std::shared_ptr<MessagingSdk> sdk);
    static std::shared_ptr<MessagingSdk> Get();
};

// The game's own analytics events go through here: one call from anywhere in the game
namespace Analytics {
void Log(const std::string& name, const nlohmann::json& params = nlohmann::json::object());
}

} // namespace velmoro
