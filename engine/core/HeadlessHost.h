#pragma once
#include <cstdint>
#include <functional>

namespace velmoro {

// Runs frames on a virtual clock: deterministic for a given seed, as fast as the machine allows.
// Constructing one resets the runtime (a clean world for each test or run); so does destroying it.
class HeadlessHost {
public:
    explicit HeadlessHost(uint64_t seed = 1);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    void SetFrameDt(float dt) { dt_ = dt; }
    float frameDt() const { return dt_; }
    // n ticks of the clock: game frames, or while the app is paused, real time only
    void Step(int frames = 1);
    // Ticks until `seconds` of real time have passed
    void Advance(double seconds);
    // Ticks until done() (checked after each tick) or maxFrames; true if done
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 100000);
    int64_t ticks() const { return ticks_; }

private:
    float dt_ = 1.0f / 60.0f;
    int64_t ticks_ = 0;
};

} // namespace velmoro
