/*
 * Awake registers the singleton, and only the copy that is accepted starts the dependency check.
 * The answer to that check does the rest: it stores the app handle, logs the test event and
 * subscribes both handlers. Until then, or after a failed check, app() returns null and Inspect
 * reports "initialized" as false.
 */
#include "game/services/FirebaseManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

namespace velmoro {

namespace {

void OnTokenReceived(const TokenReceivedEvent& e) {
    // The token identifies this install to the push service: it is never written anywhere
    if (!e.token.empty()) Log::Info("[FIREBASE] Received Registration Token");
}

void OnMessageReceived(const MessageReceivedEvent& e) {
    // A message without a notification part, such as one carrying only data, is dropped without a
    // log line.
    if (!e.message || !e.message->notification) return;
    const PushMessage& m = *e.message;
    Log::Info("[FIREBASE] From: " + Log::Outside(m.from) + ", Title: " + Log::Outside(m.notification->title) +
              ", Text: " + Log::Outside(m.notification->body));
}

} // namespace

void FirebaseManager::Awake() {
    if (!RegisterInstance()) return;
    InitializeFirebase();
}

void FirebaseManager::InitializeFirebase() {
    if (!sdk) sdk = MessagingSdk::Get();
    // Weak pointers keep the pending callback from prolonging the life of the service or of the
    // shared state.
    std::weak_ptr<MessagingSdk> service = sdk;
    std::weak_ptr<Shared> shared = shared_;
    sdk->CheckAndFixDependenciesAsync([service, shared](DependencyStatus status) {
        auto s = service.lock();
        if (!s) return;
        if (status != DependencyStatus::Available) {
            Log::Error(std::string("[FIREBASE] Could not resolve all dependecies: ") + DependencyStatusName(status));
            return;
        }
        // If the component is gone the handle is not stored, yet the event and the subscriptions
        // below still go ahead. The lock ends with this block, so it is not held during those
        // calls.
        if (auto keep = shared.lock()) {
            std::lock_guard lock(keep->mutex);
            keep->_app = s->DefaultInstance();
        }
        s->LogEvent("Analytics test");
        // Both handlers live as long as the service: the manager itself lives for the whole run
        s->SubscribeTokenReceived(OnTokenReceived).Release();
        s->SubscribeMessageReceived(OnMessageReceived).Release();
        Log::Info("Firebase Initialized");
    });
}

std::shared_ptr<MessagingApp> FirebaseManager::app() const {
    // The returned copy shares ownership, so it stays valid after the lock is released.
    std::lock_guard lock(shared_->mutex);
    return shared_->_app;
}

void FirebaseManager::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["initialized"] = app() != nullptr;
}

} // namespace velmoro
