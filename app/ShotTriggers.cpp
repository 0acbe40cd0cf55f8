#include "ShotTriggers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Screenshot.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/time/Time.h"
#include "game/bot/Finger.h"
#include "game/collection/GachaScript.h"
#include "game/flow/LoadingSceneController.h"
#include "game/trade/TradeManager.h"

namespace velmoro {
namespace {
constexpr double kSettleSeconds = 2.0;
// The boot and intro screens pass quickly: they are taken sooner
constexpr double kStartUpSettleSeconds = 0.5;
// Build index of the first scene that is played (before it: the boot and intro screens)
constexpr int kFirstPlayedScene = 2;
constexpr int kIntroScene = 1;
// The run's middle: a few gates passed, their values still in the air
constexpr double kRunMiddleSeconds = 7.0;
// Cards on the table land within this long of the last throw
constexpr double kLandSeconds = 1.2;

bool Showing(const char* name) {
    auto go = GameObject::Find(name);
    return go && go->activeInHierarchy();
}

// The first object of that name, if it is inactive
Ref<GameObject> Hidden(const std::string& name) {
    for (const auto& g : AllGameObjects())
        if (g->name == name) return g->activeSelf() ? Ref<GameObject>{} : Ref<GameObject>(*g);
    return {};
}

// The loading overlay is up (fading in, loading or fading out)
bool OverlayUp() {
    auto overlay = FindObjectOfType<LoadingSceneController>(true);
    return overlay && overlay->gameObject().activeInHierarchy();
}
} // namespace

ShotTriggers::ShotTriggers(ScreenshotRecorder& recorder, const SimulatedAds* ads) : recorder_(recorder), ads_(ads) {
    recorder_.CaptureSceneLoads(false);
    arrivals_ = SceneManager::OnSceneLoaded([this](SceneInfo scene, LoadSceneMode) {
        const bool run = scene.name == "GameScene";
        pending_ = run ? "" : scene.name;
        settle_ = scene.buildIndex >= kFirstPlayedScene ? kSettleSeconds
                  : scene.buildIndex == kIntroScene  ? 0.0
                                                     : kStartUpSettleSeconds;
        arrived_ = Time::unscaledTime();
        runStart_ = run && !runStartTaken_;
        midRun_ = run && !midRunTaken_;
        tableTaken_ = resultTaken_ = false;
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
    LookAtRun(now);
    LookAtTrade(now);
    LookAtPanels();
    LookAtReading(now);
}

// The first run: its first clear frame with the hint, the settings panel opened over it, its middle
void ShotTriggers::LookAtRun(double now) {
    if (runStart_ && !OverlayUp()) {
        recorder_.Capture("run-start");
        runStart_ = false;
        runStartTaken_ = true;
        return;
    }
    if (runStartTaken_ && !settingsTaken_) {
        settingsTaken_ = true;
        // Up for the picture alone, within this frame's drawing: no button is pressed, no touch and
        // no frame of play ever meets it
        if (auto panel = Hidden("SettingsPanel")) {
            panel->SetActive(true);
            recorder_.Capture("settings");
            panel->SetActive(false);
        }
        return;
    }
    if (midRun_ && now - arrived_ >= kRunMiddleSeconds) {
        recorder_.Capture("run-middle");
        midRun_ = false;
        midRunTaken_ = true;
    }
}

// The first card pack, and the collection's panels the first time each is up
void ShotTriggers::LookAtPanels() {
    const struct {
        const char* panel;
        const char* label;
        bool* taken;
    } panels[] = {{"CollectionBook", "book", &bookTaken_},        {"CardViewer", "card", &cardTaken_},
                  {"EpicPreview", "epic-preview", &epicTaken_},  {"CharacterGrid", "characters", &gridTaken_},
                  {"ShowThree", "cards-of-stage", &stageTaken_}, {"DropHighlight", "merge-drag", &mergeDragTaken_},
                  {"CompleteBadge", "merge-complete", &mergeCompleteTaken_}};
    for (const auto& p : panels)
        if (!*p.taken && Showing(p.panel)) {
            recorder_.Capture(p.label);
            *p.taken = true;
        }
    if (packTaken_) return;
    // The pack reveal: the claim button is up with the first card shown
    auto canvas = GameObject::Find("GachaCanvas");
    auto gacha = canvas ? canvas->GetComponent<GachaScript>() : Ref<GachaScript>{};
    if (gacha && gacha->cardPack && gacha->claimBtn && gacha->claimBtn->activeSelf()) {
        recorder_.Capture("pack");
        packTaken_ = true;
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
