#pragma once

namespace velmoro {

enum class HapticImpact { Light, Medium, Heavy };

// Impact feedback. Where the device has no vibrator (desktop, headless) each impact is logged
// and counted, so tests and the bot can see it.
class Haptics {
public:
    static void Impact(HapticImpact impact);
    static int count(HapticImpact impact);
    static int total();
    static void Reset();
};

} // namespace velmoro
