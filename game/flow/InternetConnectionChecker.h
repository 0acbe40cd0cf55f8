#pragma once
#include "engine/core/GameObject.h"
#include "game/util/SingletonPersistent.h"

namespace velmoro {

inline constexpr const char* kConnectionAlertPrefab = "Popup_ConnectionAlert";

// Watches the device's network reachability every frame: losing it pauses the game (time scale)
// behind the connection alert, getting it back resumes the game and hides the alert. The time
// scale and the alert are written only on the first check and on each change, so other screens
// may set the time scale freely in between.
//
// One checker and one alert per app run; both survive every scene load, and a checker that a later
// scene brings destroys its own object.
class InternetConnectionChecker : public SingletonPersistent<InternetConnectionChecker> {
public:
    float TimeScaleWhenInternet = 1;
    float TimeScaleWhenNoInternet = 0;
    Ref<GameObject> ConnectionAlert;   // made from "Popup_ConnectionAlert" on the first check
    bool previousConnectionStatus = true;

    using SingletonPersistent::Instance;

    void CheckInternetConnection();

    void Awake() override;
    void Update() override { CheckInternetConnection(); }
    void Inspect(nlohmann::json& fields) const override;

private:
    bool checked_ = false;
    bool alertMissing_ = false;
};

// Registers the "Popup_ConnectionAlert" template: a full-screen canvas over everything that says
// the connection is gone and the game waits for it. Call once at start-up.
void RegisterConnectionAlertPrefab();

} // namespace velmoro
