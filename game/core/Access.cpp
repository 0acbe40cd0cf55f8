/*
 * Keeps two display choices in the save store and pushes them into the tween and label systems;
 * each setter saves first, because ApplySettings reads the stored values back.
 */
#include "game/core/Access.h"

#include "engine/platform/SystemPreferences.h"
#include "engine/tween/Motion.h"
#include "engine/ui/TextLabel.h"
#include "game/core/SettingsKeys.h"

namespace velmoro::Access {

// The system preference is asked for on every call, even when a saved value wins over it.
bool ReducedMotion() { return SaveKeys::reducedMotion.LoadOr(SystemPreferences::PrefersReducedMotion()); }
bool LargerText() { return SaveKeys::largerText.LoadOr(false); }

void ApplySettings() {
    Motion::SetReduced(ReducedMotion());
    SetTextScale(LargerText() ? kLargerTextScale : 1.0f);
}

void SetReducedMotion(bool on) {
    SaveKeys::reducedMotion.Save(on);
    ApplySettings();
}

void SetLargerText(bool on) {
    SaveKeys::largerText.Save(on);
    ApplySettings();
}

} // namespace velmoro::Access
