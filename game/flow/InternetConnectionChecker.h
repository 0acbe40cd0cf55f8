#pragma once
#include "engine/core/GameObject.h"
#include "game/util/SingletonPersistent.h"

namespace velmoro {

inline constexpr const char* kConnectionAlertPrefab = "Popup_ConnectionAlert";

// Watches the device's network reachability every frame: losing it pauses the game (time scale)
// behind the connection alert, getting it back resumes the game and hides the alert. The alert is
// written only on the first check and on each change. Online, other screens may set the time scale
// freely; offline, the alert keeps the stage held until it closes: a screen that sets the time
// scale under it (a reward that lands, a panel closed) is overruled in the same frame.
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
    void LateUpdate() override { HoldWhileOffline(); }
    void Inspect(nlohmann::json& fields) const override;

private:
    void HoldWhileOffline();

    bool checked_ = false;
    bool alertMissing_ = false;
};

// Registers the "Popup_ConnectionAlert" template: a full-screen canvas over everything that says
// the connection is gone and the game waits for it. Call once at start-up.
void RegisterConnectionAlertPrefab();

} // namespace velmoro
