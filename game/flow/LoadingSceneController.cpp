#include "game/flow/CanvasFade.h"
#include "game/flow/LoadingSceneController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/time/Time.h"
#include "game/ads/ADMob.h"
#include "game/flow/LoadingUIPrefab.h"

namespace velmoro {

namespace {

// Longest real-time wait for an app-open ad once the load is ready to activate
constexpr float kMaxWaitTime = 5.0f;
// Where a background load stops until its activation is allowed
constexpr float kActivationPoint = 0.9f;
// A fade takes a third of a real second
constexpr float kFadeSpeed = 3.0f;

bool AppOpenAdReady() {
    auto ads = ADMob::Instance();
    return ads && ads->IsAppOpenAdReady();
}

} // namespace

Ref<LoadingSceneController> LoadingSceneController::Instance() {
    if (auto registered = SingletonPersistent::Instance()) return registered;
    // One a loaded scene holds that has not woken yet registers when it does
    if (auto found = FindObjectOfType<LoadingSceneController>()) return found;
    // A fresh overlay registers itself during its own Awake
    return Instantiate<LoadingSceneController>(Resources::Load(kLoadingUIPrefab));
}

void LoadingSceneController::Awake() {
    if (!RegisterInstance()) return;
    // Hidden until the first load: an invisible overlay must not swallow the scene's touches
    gameObject().SetActive(false);
}

void LoadingSceneController::LoadScene(const std::string& sceneName) {
    gameObject().SetActive(true);
    // A load already under way gives way to this one
    StopAllCoroutines();
    sceneLoaded_ = SceneManager::OnSceneLoaded(
        [this](SceneInfo scene, LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
    loadSceneName = sceneName;
    StartCoroutine(LoadSceneProcess());
}

Routine LoadingSceneController::LoadSceneProcess() {
    progressBar->SetFillAmount(0);
    co_await Fade(true);

    op = SceneManager::LoadSceneAsync(loadSceneName);
    // Not a scene of the build: the scene manager has said so; nothing will arrive, so go away
    if (!op) {
        Hide();
        co_return;
    }
    op->allowSceneActivation = false;
    const float maxWaitTime = kMaxWaitTime;

    while (!op->isDone) {
        co_await NextFrame{};
        if (op->progress < kActivationPoint) {
            progressBar->SetFillAmount(op->progress);
            continue;
        }
        // Ready to activate: the bar runs on to full over the longest wait, cut short by an ad
        float adTimer = 0;
        const float progressStart = progressBar->fillAmount();
        const float progressTarget = 1;
        const float progressDuration = maxWaitTime;
        while (adTimer < maxWaitTime && !op->isDone) {
            adTimer += Time::unscaledDeltaTime();
            const float t = std::clamp(adTimer / progressDuration, 0.0f, 1.0f);
            progressBar->SetFillAmount(progressStart + (progressTarget - progressStart) * t);
            if (AppOpenAdReady()) break;
            co_await NextFrame{};
        }
        if (op->isDone) break;
        progressBar->SetFillAmount(1);
        // The scene activates at the end of this frame
        op->allowSceneActivation = true;
        co_return;
    }
    // An immediate load of another scene took the background load's place: ours will never
    // arrive, so go away as after any finished load
    if (op->superseded && sceneLoaded_) Hide();
}

void LoadingSceneController::OnSceneLoaded(const SceneInfo& scene, LoadSceneMode) {
    // Another scene's arrival (an immediate load elsewhere) leaves the overlay waiting for ours
    if (scene.name != loadSceneName) return;
    Hide();
}

void LoadingSceneController::Hide() {
    sceneLoaded_.Reset();
    StartCoroutine(Fade(false));
}

Routine LoadingSceneController::Fade(bool isFadeIn) {
    co_await FadeCanvasGroup(canvasGroup, isFadeIn, kFadeSpeed);
    if (!isFadeIn) gameObject().SetActive(false);
}

void LoadingSceneController::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["loadSceneName"] = loadSceneName;
}

} // namespace velmoro
