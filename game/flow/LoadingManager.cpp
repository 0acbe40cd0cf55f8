#include "game/flow/CanvasFade.h"
#include "game/flow/LoadingManager.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "game/ads/ADMob.h"

namespace velmoro {

namespace {

constexpr float kActivationPoint = 0.9f;
constexpr float kFadeSpeed = 3.0f;

// Asks the ad service for the app-open ad once, when the scene after the boot scene arrives. The
// handler outlives the boot scene (it runs after the scene is gone), so it owns its subscription
// and touches nothing of the component.
void ShowAppOpenAdOnArrival() {
    struct Subscription {
        Connection connection;
        // Gone with the runtime's listener list (a reset) when it never fired: it must not reach
        // back into the list being cleared
        ~Subscription() { connection.Release(); }
    };
    auto subscription = std::make_shared<Subscription>();
    subscription->connection = SceneManager::OnSceneLoaded([subscription](SceneInfo, LoadSceneMode) {
        if (auto ads = ADMob::Instance()) ads->ShowAppOpenAd();
        Connection once = std::move(subscription->connection);
        once.Reset();
    });
}

} // namespace

std::string LoadingManager::FormatPercent(float fraction) {
    // Tenths of a percent as a whole number, so no locale-aware formatting is involved
    const long long tenths = std::llround(std::max(0.0, static_cast<double>(fraction * 100.0f) * 10.0));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

void LoadingManager::SetProgressText(float fraction) {
    progressText->text = FormatPercent(fraction);
}

void LoadingManager::Start() {
    ShowAppOpenAdOnArrival();
    StartCoroutine(LoadSceneProcess());
    versionText->text = "Ver. " + Application::version();
}

Routine LoadingManager::LoadSceneProcess() {
    progressBar->SetValue(0);
    co_await Fade(true);

    op = SceneManager::LoadSceneAsync(SceneManager::GetActiveScene().buildIndex + 1);
    // No scene after this one: the scene manager has said so; the start-up screen stays
    if (!op) co_return;
    op->allowSceneActivation = false;
    float timer = 0;
    const float MaxTimer = 5;

    while (!op->isDone) {
        co_await NextFrame{};
        if (op->progress < kActivationPoint) {
            progressBar->SetValue(op->progress);
            SetProgressText(op->progress);
            continue;
        }
        // Past the activation point: one real second up to 100 %. The bar is full from the frame it
        // reads 100.0 %: the frame times summed over one second can end a rounding short of it (sixty
        // 1/60 s frames add up to 0.9999997 s), and whether the bar's sum then rounds up to 1 differs
        // between processors
        timer += Time::unscaledDeltaTime();
        float value = kActivationPoint + (1.0f - kActivationPoint) * std::clamp(timer, 0.0f, 1.0f);
        if (FormatPercent(value) == "100.0%") value = 1.0f;
        progressBar->SetValue(value);
        SetProgressText(value);
        if (value >= 1.0f) {
            auto ads = ADMob::Instance();
            if (timer > MaxTimer || (ads && ads->CanShowAppOpenAd())) {
                op->allowSceneActivation = true;
                co_return;
            }
        }
    }
}

Routine LoadingManager::Fade(bool isFadeIn) {
    co_await FadeCanvasGroup(canvasGroup, isFadeIn, kFadeSpeed);
    if (!isFadeIn) gameObject().SetActive(false);
}

} // namespace velmoro
