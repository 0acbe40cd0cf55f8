#pragma once
#include <deque>
#include <functional>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/bot/Bot.h"
#include "game/bot/RunPilot.h"

namespace velmoro::bot {

// The bot's visits to the card collection, during a run:
//  - once, on the first stage that offers the book: opens it, turns every page forward and then
//    back, opens an owned card full size and closes it, glances at the epic preview, closes all;
//  - once, from stage 2 on: when a stage already played has a card of level 2 missing, opens that
//    character's preview through the character grid and takes its get button, which replays the
//    stage. So that there is one, a bot that played the first stage lets the second one run on
//    its own (the finger down, never sliding).
// Whatever it finds up that it has no step for, it closes, top-most first.
class CollectionPilot {
public:
    // The next button to tap, or nothing when the collection has nothing to do now
    Ref<Button> Answer(const RunPilot& run);
    // The bot's tap on `button` has gone out
    void Tapped(const Button& button);
    // The last tap never reached its button (the connection alert came up under it): its step is
    // due again
    void Retry();
    // `button` has stayed out of reach for a while: a visit that waits for it is given up, so what
    // is up gets closed
    void GaveUp(const Button& button);
    // True while a visit is under way or any of the collection's panels is up: no steering then
    bool Busy() const;
    // The steering options for this frame
    BotOptions Steering(const BotOptions& options, const BotStats& stats) const;

private:
    struct Step {
        std::function<Ref<Button>()> button;
        bool replays = false;   // the get button: the scene reloads after it
    };

    void PlanBrowse();
    void PlanReplay(int character);

    std::deque<Step> plan_;
    Ref<Button> asked_;          // what the front step last answered
    std::optional<Step> tapped_;   // the step of the last tap, until the next one
    bool browsed_ = false;
    bool replayed_ = false;
    Ref<GameManager> triedIn_;   // the stage whose characters were looked at for a replay
    Ref<GameManager> replayIn_;  // the stage left for a replay, until it reloads
};

} // namespace velmoro::bot
