#include "game/flow/InternetConnectionChecker.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/platform/Reachability.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiLayout.h"
#include "game/content/Strings.h"

namespace velmoro {

namespace {

// Over the loading overlay and the ad service's panels: nothing else matters while it is up
constexpr int kAlertSortingOrder = 900;

Ref<TextLabel> Text(Transform& parent, const char* name, glm::vec2 pos, glm::vec2 size, const char* text, float fontSize,
                    Color color) {
    auto go = GameObject::Create(name, &parent);
    AddBoxRect(go, pos, size);
    auto label = go->AddComponent<TextLabel>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->raycastTarget = false;
    return label;
}

Ref<GameObject> BuildConnectionAlert() {
    auto root = GameObject::Create(kConnectionAlertPrefab);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = kAlertSortingOrder;

    // The backdrop takes every touch, so the paused game behind cannot be played
    auto backdrop = GameObject::Create("Backdrop", &root->transform());
    AddStretchedRect(backdrop);
    backdrop->AddComponent<Image>()->color = Color{0, 0, 0, 0.75f};

    auto panel = GameObject::Create("Panel", &root->transform());
    AddBoxRect(panel, {0, 0}, {900, 620});
    panel->AddComponent<Image>()->color = Color{0.98f, 0.97f, 1.0f, 1.0f};
    auto stripe = GameObject::Create("Stripe", &panel->transform());
    AddBoxRect(stripe, {0, 290}, {900, 40});
    stripe->AddComponent<Image>()->color = Color{0.93f, 0.33f, 0.3f, 1.0f};

    const Color ink{0.12f, 0.12f, 0.18f, 1};
    Text(panel->transform(), "Title", {0, 170}, {820, 110}, velmoro::Text("connection.title").c_str(), 84, ink);
    Text(panel->transform(), "Message", {0, 10}, {820, 170},
         velmoro::Text("connection.message").c_str(), 48, Color{0.3f, 0.3f, 0.4f, 1});
    Text(panel->transform(), "Waiting", {0, -200}, {820, 80}, velmoro::Text("connection.waiting").c_str(), 38,
         Color{0.5f, 0.5f, 0.6f, 1});
    return root;
}

} // namespace

void RegisterConnectionAlertPrefab() { Resources::Register(Prefab{kConnectionAlertPrefab, BuildConnectionAlert}); }

void InternetConnectionChecker::Awake() {
    RegisterInstance();
}

void InternetConnectionChecker::CheckInternetConnection() {
    if (!IsInstance()) return;   // a copy that is on its way out
    // The first check writes the time scale and the alert even if the template is missing
    bool created = !checked_;
    checked_ = true;
    if (!ConnectionAlert && !alertMissing_) {
        if (Prefab alert = Resources::Load(kConnectionAlertPrefab)) {
            ConnectionAlert = Instantiate(alert);
            DontDestroyOnLoad(ConnectionAlert);
            ConnectionAlert->SetActive(false);
            created = true;
        } else {
            alertMissing_ = true;   // Load has said so once; the game goes on without an alert
        }
    }
    const bool reachable = Reachability::internetReachability() != NetworkReachability::NotReachable;
    if (reachable == previousConnectionStatus && !created) {
        HoldWhileOffline();
        return;
    }
    Time::SetTimeScale(reachable ? TimeScaleWhenInternet : TimeScaleWhenNoInternet);
    if (ConnectionAlert) ConnectionAlert->SetActive(!reachable);
    previousConnectionStatus = reachable;
}

void InternetConnectionChecker::HoldWhileOffline() {
    if (!IsInstance() || !checked_ || previousConnectionStatus) return;
    // The alert says the game waits: whatever let time run again under it (a reward that landed, a
    // panel closed) is put back before the next physics step
    if (Time::timeScale() != TimeScaleWhenNoInternet) Time::SetTimeScale(TimeScaleWhenNoInternet);
}

void InternetConnectionChecker::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["previousConnectionStatus"] = previousConnectionStatus;
    fields["TimeScaleWhenInternet"] = TimeScaleWhenInternet;
    fields["TimeScaleWhenNoInternet"] = TimeScaleWhenNoInternet;
}

} // namespace velmoro
