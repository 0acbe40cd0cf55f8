#pragma once
#include <memory>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/sdk/MessagingSdk.h"
#include "game/util/SingletonPersistent.h"

namespace velmoro {

// Starts the push messaging and analytics service once per app run: checks its dependencies, logs
// the "Analytics test" event to prove the wiring, and listens for the registration token and for
// push messages, which it only logs (the token's value never reaches the log).
//
// Threads: the dependency answer may arrive on a worker thread. It only logs, keeps the app handle
// (behind a lock) and subscribes; it touches no game state and no scene object.
//
// Survives every scene load; a second copy destroys its own object when the scene creates it.
class FirebaseManager : public SingletonPersistent<FirebaseManager> {
public:
    // The service to use; empty: MessagingSdk::Get()
    std::shared_ptr<MessagingSdk> sdk;

    using SingletonPersistent::Instance;

    void InitializeFirebase();
    // The service's app once the dependency check has answered Available (any thread)
    std::shared_ptr<MessagingApp> app() const;

    void Awake() override;
    void Inspect(nlohmann::json& fields) const override;

    // What the worker thread may touch: shared, so an answer after the component is gone is harmless
    struct Shared {
        mutable std::mutex mutex;
        std::shared_ptr<MessagingApp> _app;
    };

private:
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace velmoro
