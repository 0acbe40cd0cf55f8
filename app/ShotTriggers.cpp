#include "ShotTriggers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Screenshot.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/time/Time.h"
#include "game/collection/GachaScript.h"
#include "game/trade/TradeManager.h"

namespace velmoro {
namespace {
constexpr double kSettleSeconds = 2.0;
// The boot and intro screens pass quickly: they are taken sooner
constexpr double kStartUpSettleSeconds = 0.5;
// Build index of the first scene that is played (before it: the boot and intro screens)
constexpr int kFirstPlayedScene = 2;
// The run's middle: a few gates passed, their values still in the air
constexpr double kRunMiddleSeconds = 7.0;
// Cards on the table land within this long of the last throw
constexpr double kLandSeconds = 1.2;

bool Showing(const char* name) {
    auto go = GameObject::Find(name);
    return go && go->activeInHierarchy();
}
} // namespace

ShotTriggers::ShotTriggers(ScreenshotRecorder& recorder, const SimulatedAds* ads) : recorder_(recorder), ads_(ads) {
    recorder_.CaptureSceneLoads(false);
    arrivals_ = SceneManager::OnSceneLoaded([this](SceneInfo scene, LoadSceneMode) {
        pending_ = scene.name;
        settle_ = scene.buildIndex >= kFirstPlayedScene ? kSettleSeconds : kStartUpSettleSeconds;
        arrived_ = Time::unscaledTime();
        midRun_ = scene.name == "GameScene" && !midRunTaken_;
        tableTaken_ = resultTaken_ = settingsShown_ = false;
        thrown_ = 0;
    });
    hook_ = Runtime::Get().AddHook(Runtime::Hook::Render, [this] { Look(); });
}

ShotTriggers::~ShotTriggers() { Runtime::Get().RemoveHook(hook_); }

void ShotTriggers::Look() {
    if (ads_ && ads_->screen().showing) return;
    const double now = Time::unscaledTime();
    if (!pending_.empty() && now - arrived_ >= settle_) {
        recorder_.Capture(pending_);
        pending_.clear();
    }
    if (midRun_ && now - arrived_ >= kRunMiddleSeconds) {
        recorder_.Capture("run-middle");
        midRun_ = false;
        midRunTaken_ = true;
    }
    LookAtTrade(now);
    // The settings panel, whenever it is opened
    const bool settings = Showing("SettingsPanel");
    if (settings && !settingsShown_) recorder_.Capture("settings");
    settingsShown_ = settings;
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

namespace velmoro {

// The trade: the table once both sides have cards lying on it, and the panel that ends it
void ShotTriggers::LookAtTrade(double now) {
    auto trade = TradeManager::Instance();
    if (!trade) return;
    const size_t thrown = trade->PlayerTradingCard.size() + trade->EnemyCards.size();
    if (thrown != thrown_) {
        thrown_ = thrown;
        lastThrow_ = now;
    }
    if (!tableTaken_ && !trade->PlayerTradingCard.empty() && !trade->EnemyCards.empty() &&
        now - lastThrow_ >= kLandSeconds && !trade->isTradeOver()) {
        recorder_.Capture("trade-table");
        tableTaken_ = true;
    }
    if (!resultTaken_ && (Showing("EndingUI") || Showing("TradeFailedUI"))) {
        recorder_.Capture("trade-result");
        resultTaken_ = true;
    }
}

} // namespace velmoro
