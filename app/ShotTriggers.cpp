#include "ShotTriggers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Screenshot.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/time/Time.h"
#include "game/collection/GachaScript.h"

namespace velmoro {
namespace {
constexpr double kSettleSeconds = 2.0;
// Build index of the first scene that is played (before it: the boot and intro screens)
constexpr int kFirstPlayedScene = 2;
} // namespace

ShotTriggers::ShotTriggers(ScreenshotRecorder& recorder, const SimulatedAds* ads) : recorder_(recorder), ads_(ads) {
    recorder_.CaptureSceneLoads(false);
    arrivals_ = SceneManager::OnSceneLoaded([this](SceneInfo scene, LoadSceneMode) {
        pending_ = scene.buildIndex >= kFirstPlayedScene ? scene.name : "";
        arrived_ = Time::unscaledTime();
    });
    hook_ = Runtime::Get().AddHook(Runtime::Hook::Render, [this] { Look(); });
}

ShotTriggers::~ShotTriggers() { Runtime::Get().RemoveHook(hook_); }

void ShotTriggers::Look() {
    if (ads_ && ads_->screen().showing) return;
    if (!pending_.empty() && Time::unscaledTime() - arrived_ >= kSettleSeconds) {
        recorder_.Capture(pending_);
        pending_.clear();
    }
    // The pack reveal: the claim button is up with the first card shown
    auto canvas = GameObject::Find("GachaCanvas");
    auto gacha = canvas ? canvas->GetComponent<GachaScript>() : Ref<GachaScript>{};
    if (!gacha || !gacha->cardPack) {
        packShown_ = false;
        return;
    }
    if (!packShown_ && gacha->claimBtn && gacha->claimBtn->activeSelf()) {
        recorder_.Capture("pack");
        packShown_ = true;
    }
}

} // namespace velmoro
