#pragma once
#include <string>
#include <vector>

#include "game/bot/RunPlanner.h"

// The autoplay driver: plays the game as a player would, with one finger. It reads the scene to
// decide (what lies on the road ahead, where the runner is, which buttons are up and where) and
// acts only through the touch input (Input::Inject*), never by calling the game. Ads are answered
// by the simulated ad network's viewer policy, not by the bot.
//
// It runs in the render step of each frame (after the game's updates, before the frame's scene
// load), so what it injects reaches the game in the next frame's input step. Deterministic for a
// seed: the only chance it takes (where a tap lands inside a button) comes from engine Random.
// A runtime reset (a new HeadlessHost) detaches it.
namespace velmoro::bot {

struct BotOptions {
    bool rewardGates = true;      // steer into reward gates (a rewarded ad from the second stage on)
    bool cardPackButton = true;   // take the heads-up card pack once per stage where it is offered
    bool extraPack = true;        // accept the offer of another pack once per showing
    float maxDragPixels = 30.0f;  // how far the finger slides in one frame
    // Visit the card collection: the book once, and from stage 2 on one replay of a stage played
    // already (the second stage then runs on its own, so it leaves cards to win back)
    bool collection = true;
    BotSkill skill = BotSkill::Skilled;   // how well it steers in the run
    // Keep the meter over every stage in the stage reports (the stats file wants it; a long soak
    // without one would grow by a kilobyte a stage)
    bool meterSamples = false;
    // Real seconds the finger waits at the first stage's start before it goes down, so the drag
    // hint can be seen (the screenshot run); 0: it goes down at once
    float firstDragDelay = 0.0f;
    // Real seconds the bot looks at the stage result and at each step of a card pack before it
    // answers them, so those screens stay up long enough to be measured; 0: it answers at once
    float linger = 0.0f;
};

// The level meter at one point of a stage: the card level and the meter toward the next one
struct MeterSample {
    float at = 0;    // distance along the path
    int level = 0;   // the stage character's card level
    int meter = 0;   // the run's meter (0 to 19 between levels; outside that for a frame)
};

// One run of the track, as it ended (the runner stopped at the finish or at the path's end)
struct StageReport {
    int stageNum = 0;    // the stage controller's number (a replay's character during a replay)
    int character = 0;   // the stage character (the record its result books copies to)
    int track = 0;       // the track template's index
    int level = 0;       // the stage character's card level when the runner stopped
    int gemsTaken = 0;   // gem balance gained on the way
    int startLevel = 0;  // the card level the runner set out with
    std::vector<MeterSample> meter;   // every kMeterSampleStep of the way, and where it stopped
};

// Distance between two samples of a stage's meter
inline constexpr float kMeterSampleStep = 20.0f;

// A card as the bot saw it on the screen: whose picture at which level
struct SeenCard {
    bool isSpecial = false;   // an opponent character
    int id = 0;
    int level = 0;
    bool operator==(const SeenCard&) const = default;
};

// One visit of the merge scene, as the bot left it
struct MergeVisit {
    int tokensBought = 0;
    int merges = 0;
    int feeds = 0;
    int gemsSpent = 0;
    float affectionGained = 0.0f;   // over every character, each counted up to its maximum
    int switches = 0;               // Next taps once the shown character was complete
    int character = 0;              // shown when the bot left
    std::vector<float> favor;       // every character's affection then
};

struct BotStats {
    std::vector<StageReport> stages;
    int taps = 0;
    int cardsThrown = 0;
    int tradesDone = 0;      // result panels of agreed trades left
    int tradesRefused = 0;   // trade-failed panels left
    std::vector<int> dealBalances;   // each agreed trade's balance: the opponent's offer minus ours
    int packsOpened = 0;
    std::vector<SeenCard> packCards;       // every pack's three cards, as the pack showed them
    std::vector<SeenCard> cardsGiven;      // the player's cards of every agreed trade
    std::vector<SeenCard> cardsReceived;   // the opponent's cards of every agreed trade
    std::vector<MergeVisit> mergeVisits;
    // Gems picked up in stages left before their end (a replay from the collection reloads the
    // run scene): they are in the store, but in no stage's report
    int gemsLeftBehind = 0;
};

class Bot {
public:
    static void Attach(const BotOptions& options = {});
    static void Detach();
    static bool attached();
    static const BotOptions& options();
    static const BotStats& stats();
};

} // namespace velmoro::bot
