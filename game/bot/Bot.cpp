#include "game/bot/Bot.h"

#include <string>
#include <utility>

#include "engine/anim/MeshRenderer.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "game/collection/GachaScript.h"
#include "game/core/CardManager.h"
#include "game/flow/InternetConnectionChecker.h"
#include "game/bot/CollectionPilot.h"
#include "game/bot/Finger.h"
#include "game/bot/MergePilot.h"
#include "game/bot/RunPilot.h"
#include "game/bot/TradePilot.h"

namespace velmoro::bot {

namespace {

// Frames between two looks for panels and buttons in the run (a player takes a moment too)
constexpr int kThinkFrames = 6;
// Frames after a tap before the next one, so the screen it opened has settled
constexpr int kTapCooldown = 12;
// Frames the bot waits for a panel's button to be tappable before it looks away for as long
constexpr int kPatience = 90;
constexpr const char* kCardPackButton = "CardPackButton";
constexpr const char* kOpenPackButton = "OpenButton";

struct State {
    bool attached = false;
    BotOptions options;
    BotStats stats;
    Finger finger;
    RunPilot run;
    TradePilot trade;
    MergePilot merge;
    CollectionPilot collection;
    int cooldown = 0;
    int thinkIn = 0;
    bool answering = false;             // a panel waits for a tap that could not be made yet
    int answerFrames = 0;               // frames it has waited so far
    float lingered = 0.0f;              // real seconds the current result or pack step has been looked at
    bool extraPackAsked = false;        // the showing of the reward panel whose offer was taken
    std::string tappedName;             // the last tap's button, until the frame after it
    bool tapJustSent = false;
    Ref<GameManager> cardPackTakenIn;   // the stage whose heads-up card pack the bot has asked for
    Connection sceneLoaded;
};

State& S() {
    static State state;
    return state;
}

// [SECTION] The run scene's panels, in the order a player would answer them

Ref<Button> RunSceneAnswer(State& s) {
    // A consent error holds the stage until it is read and closed
    if (auto b = PanelButton("ConsentErrorPopup", "OkButton")) return b;
    // Tutorials close with a tap anywhere on them
    for (const char* tutorial : {"TutoOneUI", "tutoTwoUI"})
        if (auto b = PanelButton(tutorial)) return b;
    if (auto b = PanelButton("ReviewPanel", "NoButton")) return b;
    // The stage result, then the card pack progress
    for (const char* result : {"EngindUI", "EndingUITwo"})
        if (auto b = PanelButton(result, "ContinueButton")) return b;
    if (auto b = PanelButton("CardPackPanel", "NextButton")) return b;
    // A pack: the offer of another one is taken once per showing, else declined when it may be
    if (IsUp("RewardPanel")) {
        if (s.options.extraPack && !s.extraPackAsked)
            if (auto b = PanelButton("RewardPanel", "WatchAdButton")) {
                s.extraPackAsked = true;
                return b;
            }
        return PanelButton("RewardPanel", "NothanksBtn");
    }
    s.extraPackAsked = false;
    for (const char* step : {kOpenPackButton, "ClaimButton"})
        if (auto b = PanelButton("GachaCanvas", step)) return b;
    if (s.options.collection)
        if (auto b = s.collection.Answer(s.run)) return b;
    // The heads-up card pack: once per stage, while the runner is on its way
    if (s.options.cardPackButton && s.run.running() && !(s.cardPackTakenIn == s.run.stage()))
        if (auto b = FindButton(kCardPackButton)) return b;
    return {};
}

// The stage result and the steps of a card pack are looked at for `linger` seconds first
bool Lingers(State& s, const Button& answer) {
    const std::string& name = answer.gameObject().name;
    if (name != "ContinueButton" && name != kOpenPackButton && name != "ClaimButton") return false;
    s.lingered += Time::unscaledDeltaTime();
    return s.lingered < s.options.linger;
}

// The pack on the screen: which cards its faces show (they are drawn before it is opened)
void NotePack(State& s) {
    auto gacha = FindObjectOfType<GachaScript>();
    auto cards = CardManager::Instance();
    if (!gacha || !cards) return;
    ++s.stats.packsOpened;
    std::string seen;
    for (const auto& face : gacha->Cards) {
        auto mesh = face ? face->GetComponent<MeshRenderer>() : Ref<MeshRenderer>{};
        const TexturePtr picture = mesh && mesh->drawnMaterial() ? mesh->drawnMaterial()->mainTexture : nullptr;
        for (size_t i = 0; picture && i < cards->girlTextures.size(); ++i) {
            const auto& levels = cards->girlTextures[i].levelCardTexs;
            for (size_t level = 0; level < levels.size(); ++level)
                if (levels[level] == picture) {
                    s.stats.packCards.push_back({false, static_cast<int>(i), static_cast<int>(level)});
                    seen += " " + picture->name;
                }
        }
    }
    Log::Info("bot: pack opened:" + seen);
}

bool AlertUp() {
    auto checker = InternetConnectionChecker::Instance();
    return checker && checker->ConnectionAlert && checker->ConnectionAlert->activeInHierarchy();
}

bool Tap(State& s, const Button& button) {
    if (!s.finger.Tap(button)) return false;
    ++s.stats.taps;
    s.cooldown = kTapCooldown;
    s.tappedName = button.gameObject().name;
    s.tapJustSent = true;
    return true;
}

// A tap is a press now and a release in the next frame: an alert that came up in between took the
// release, and the button never heard of it. Its step is due again, once the alert is gone.
void CheckLastTap(State& s) {
    if (!std::exchange(s.tapJustSent, false) || !AlertUp()) return;
    Log::Info("bot: the connection alert took the tap on " + s.tappedName + "; again once it is gone");
    s.collection.Retry();
    s.answering = false;
    s.answerFrames = 0;
}

void PlayRunScene(State& s) {
    CheckLastTap(s);
    s.stats.gemsLeftBehind += s.run.TakeGemsLeftBehind();
    // Nothing can be tapped or steered through the connection alert
    if (AlertUp()) {
        s.finger.Release();
        return;
    }
    if (s.cooldown == 0 && (s.answering || --s.thinkIn <= 0)) {
        s.thinkIn = kThinkFrames;
        auto answer = RunSceneAnswer(s);
        if (answer && Lingers(s, *answer)) {
            s.answering = true;
            s.finger.Release();
            return;
        }
        s.answering = bool(answer);
        if (!answer) s.answerFrames = 0;
        if (answer && ++s.answerFrames > kPatience) {
            // Out of reach for a while (something lies over it): steer on and look again later; the
            // heads-up pack is given up for this stage
            if (answer->gameObject().name == kCardPackButton) s.cardPackTakenIn = s.run.stage();
            s.collection.GaveUp(*answer);
            s.answering = false;
            s.answerFrames = 0;
            s.thinkIn = kPatience;
        } else if (answer) {
            // The steering finger lifts first; the tap follows once that has reached the game
            if (s.finger.down()) {
                s.finger.Release();
                return;
            }
            if (Tap(s, *answer)) {
                s.answering = false;
                s.lingered = 0.0f;
                s.answerFrames = 0;
                if (answer->gameObject().name == kCardPackButton) s.cardPackTakenIn = s.run.stage();
                if (answer->gameObject().name == kOpenPackButton) NotePack(s);
                s.collection.Tapped(*answer);
            }
            return;
        }
    }
    if (s.answering) return;
    // Over the collection's panels the finger only taps
    if (s.collection.Busy()) {
        s.finger.Release();
        return;
    }
    s.run.Steer(s.finger, s.collection.Steering(s.options, s.stats));
    if (auto report = s.run.TakeReport()) s.stats.stages.push_back(*report);
}

void Tick() {
    State& s = S();
    if (!s.attached) return;
    if (s.cooldown > 0) --s.cooldown;
    const std::string scene = SceneManager::GetActiveScene().name;
    if (scene == "GameScene") {
        PlayRunScene(s);
        return;
    }
    s.answering = false;
    if (scene == "TradeScene") {
        if (s.cooldown == 0 && s.trade.Play(s.finger, s.stats)) {
            ++s.stats.taps;
            s.cooldown = kTapCooldown;
        }
        return;
    }
    if (scene == "MergeScene") {
        if (s.cooldown == 0 && s.merge.Play(s.finger, s.stats)) {
            ++s.stats.taps;
            s.cooldown = kTapCooldown;
        }
        return;
    }
    s.merge.Reset();
    s.finger.Release();
}

void InstallHooks() {
    // After the frame's updates and before its scene load: what the bot injects reaches the game in
    // the next frame's input step, as a finger would
    Runtime::Get().AddHookOnce(Runtime::Hook::Render, Tick);
    // A reset has dropped every touch and listener already: the bot only lets go of its state
    Runtime::Get().AddHookOnce(Runtime::Hook::Reset, [] {
        State& s = S();
        if (!s.attached) return;
        s.attached = false;
        s.finger.Reset();
        s.run.Reset();
        s.sceneLoaded.Release();
        ForgetNames();
    });
}

} // namespace

void Bot::Attach(const BotOptions& options) {
    InstallHooks();
    State& s = S();
    s = State{};
    s.attached = true;
    s.options = options;
    ForgetNames();
    s.sceneLoaded = SceneManager::OnSceneLoaded([](SceneInfo, LoadSceneMode) { ForgetNames(); });
    Log::Info("bot: attached");
}

void Bot::Detach() {
    State& s = S();
    if (!s.attached) return;
    s.finger.Release();
    s.attached = false;
    s.run.Reset();
    s.sceneLoaded.Reset();
    ForgetNames();
    Log::Info("bot: detached after " + std::to_string(s.stats.taps) + " taps");
}

bool Bot::attached() { return S().attached; }

const BotOptions& Bot::options() { return S().options; }

const BotStats& Bot::stats() { return S().stats; }

} // namespace velmoro::bot
