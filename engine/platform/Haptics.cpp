/*
 * Logs each impact and counts it by strength. The enum's value indexes both arrays, so their order
 * must follow HapticImpact: Light 0, Medium 1, Heavy 2.
 */
#include "engine/platform/Haptics.h"

#include "engine/platform/Log.h"

namespace velmoro {
namespace {
int gCounts[3] = {0, 0, 0};
const char* kNames[3] = {"light", "medium", "heavy"};
} // namespace

void Haptics::Impact(HapticImpact impact) {
    int i = static_cast<int>(impact);
    ++gCounts[i];
    Log::Debug(std::string("haptic: ") + kNames[i] + " impact (no device)");
}

int Haptics::count(HapticImpact impact) { return gCounts[static_cast<int>(impact)]; }
int Haptics::total() { return gCounts[0] + gCounts[1] + gCounts[2]; }
void Haptics::Reset() { gCounts[0] = gCounts[1] = gCounts[2] = 0; }

} // namespace velmoro
