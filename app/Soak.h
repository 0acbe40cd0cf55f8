#pragma once
#include <cstdint>
#include <string>

// Long unattended runs: the network dropped and restored at seeded moments, and checks after every
// stage that end the run with an error line when the game's state goes wrong.
namespace velmoro::soak {

// --net-flaps S: the network drops on average every S seconds of real time (the host's clock) and
// comes back 1 to 10 s later, at moments drawn from its own generator seeded with `seed` (the
// game's own draws are untouched). "off" or empty: no flaps (0). The problem in words on bad text.
std::string CheckNetFlaps(const std::string& text, double& meanSeconds);
void StartNetFlaps(double meanSeconds, uint64_t seed);

// --long-frames S, headless: on average every S seconds of game time one frame lasts as long as a
// frame can count (Time::kMaxDelta, a device that stalled), at moments drawn from its own generator
// seeded with `seed`. "off" or empty: none (0). The problem in words on bad text.
std::string CheckLongFrames(const std::string& text, double& meanSeconds);
void StartLongFrames(double meanSeconds, uint64_t seed);
// How long the next headless frame lasts: `usual`, or now and then a long one
float NextFrameDt(float usual);

// --check-invariants: after every stage (and every frame for the cheap ones) checks that
//  - no count is negative as the game reads it (each key of the game through its own decoder and
//    range; any integer in a key the game does not know), and "StageNum" never goes back;
//  - with the bot playing, the stored gems are the gems at start + picked up - spent (its stats);
//  - the time scale is not 0 for more than a minute with no connection alert or ad on screen;
//  - a stage ends within the watchdog's time (real time, ads and alerts included);
//  - a runner short of its finish line moves on along its road within two minutes of game time
//    (a stage that makes no progress can never end; a paused or frozen game does not count).
// The first violation logs one "invariant:" error line naming the seed and the stage and fails.
// It also logs the peak resident memory at the 10th, 100th and 1,000th stage and at exit.
void StartInvariants(uint64_t seed);
bool Failed();
// Stages seen completed so far, and the exit line with the peak memory
int StagesSeen();
void LogExit();

} // namespace velmoro::soak
