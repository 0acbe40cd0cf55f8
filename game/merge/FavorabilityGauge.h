#pragma once
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Slider.h"
#include "game/merge/M_Character.h"

namespace velmoro {

// The affection bar: filled with the shown character's affection over its maximum, one marker per
// grade along it. A reached marker is a button that opens the grade's illustration; one not yet
// reached is covered by a lock. A new grade plays the unlock: the lock shakes, straightens, swells
// and goes, and a heart flies from the marker to the character, after which it shows its new picture.
//
// Marker i is child i of btns: its child 0 the highlight particles, child 2 the grade's button;
// the button's child 1 the lock cover, whose child 0 is the lock icon.
class FavorabilityGauge : public Behaviour {
public:
    // The markers are laid out for this full scale
    static constexpr float kMarkerScale = 240.0f;
    static constexpr float kHeartScale = 1.2f;
    // A feed's change of fill eases in over this, and the bar swells once so a small one shows
    static constexpr float kFillSeconds = 0.5f;

    Ref<Slider> favorSlider;
    M_Character currentChar;      // kept for the scene data; the manager's character is used
    Ref<Transform> btns;
    Ref<Transform> heartEffect;   // inactive while idle

    // x of a marker for `target` on a bar `width` wide, centred
    static float MarkerX(float target, float width) { return target / kMarkerScale * width - 0.5f * width; }

    void InitGauge();
    void SetGauge(float fill);
    void SetGauge_(float fill);
    void HighLightNewBtn(int _grade);
    void InactiveHightLight(int _btn);

    void Start() override;

private:
    void ApplyUsable(bool locks);
    // Ends every unlock under way, its lock and heart put back at rest
    void StopUnlocks();

    // The character the running unlocks were started for (-1: none running)
    int unlockOwner_ = -1;
};

// A display-only copy of the bar for a tutorial panel: markers, their locks and the fill, no buttons
class TutorialGauge : public Behaviour {
public:
    Ref<Slider> favorSlider;
    Ref<Transform> btns;

    void InitGauge();
    void SetGauge(float fill);

    void Start() override;
};

} // namespace velmoro
