#pragma once
#include "game/bot/Bot.h"
#include "game/bot/Finger.h"

namespace velmoro::bot {

// The merge scene: closes a tutorial or picture that lies over the board; while the shown character
// is not complete, buys while there are gems and a free slot, merges two tokens of one level, feeds
// the highest token to the character; once it is complete, moves on with Next to the first one that
// is not; and goes back to the run when none of that is left to do. Tokens move by a finger dragged
// from one to the other.
class MergePilot {
public:
    // One frame; false when it had nothing to do
    bool Play(Finger& finger, BotStats& stats);
    // A new visit starts with the next frame in the scene
    void Reset() { visiting_ = false; }

private:
    bool visiting_ = false;
    MergeVisit visit_;
    float favorAtStart_ = 0.0f;
    int gemsAtStart_ = 0;
};

} // namespace velmoro::bot
