/*
 * Draws the affection bar from the manager's data and plays the unlock of a new grade. InitGauge
 * places the markers and wires their buttons, and ApplyUsable then compares the affection with
 * each grade's target. SetGauge jumps to a value, while SetGauge_ eases to it and leaves the locks
 * alone so that HighLightNewBtn can animate one. That animation is a chain of tween callbacks tied
 * to the character shown at its start through unlockOwner_; switching character makes SetGauge
 * cancel it. The tutorial copy shares only the marker placement and lock lookup.
 */
#include "game/merge/FavorabilityGauge.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/merge/FavorabilityManager.h"

namespace velmoro {

namespace {

// The unlock animation's steps, in seconds
constexpr float kShakeSeconds = 1.0f;
// The steps run one after another: 1.0 + 0.2 + 0.2 + 1.2 + 0.3 makes 2.9 seconds from the start of
// the shake to the new picture.
constexpr float kStraightenSeconds = 0.2f;
constexpr float kSwellSeconds = 0.2f;
constexpr float kHeartFlightSeconds = 1.2f;
constexpr float kHeartSwellSeconds = 0.3f;
constexpr float kLockSwell = 1.2f;
// A scale to reach, not a factor on top of the resting one: the heart grows from kHeartScale, 1.2,
// to 5.
constexpr float kHeartSwell = 5.0f;

// Accepts a null parent and an index out of range, so lookups can be nested and checked once at
// the end.
Transform* Child(Transform* t, int i) { return t && i >= 0 && i < t->childCount() ? &t->GetChild(i) : nullptr; }

int Count(const std::vector<float>& v) { return static_cast<int>(v.size()); }

// Marker i's button (its child 2), its lock cover (the button's child 1) and the lock icon
Ref<Button> MarkerButton(Transform& marker) {
    Transform* b = Child(&marker, 2);
    return b ? b->gameObject().GetComponent<Button>() : Ref<Button>{};
}
// Null when any level of the marker's hierarchy is absent.
Transform* LockCover(Transform& marker) { return Child(Child(&marker, 2), 1); }

// Places the markers along the bar for a full scale of 240
void PlaceMarkers(const Ref<Slider>& slider, Transform& btns, const std::vector<float>& targets) {
    // With a target of 60 on a bar 600 wide, MarkerX gives 60 / 240 * 600 - 300 = -150, left of
    // the centre. Without a slider rectangle the width is 0 and the markers all land at x 0.
    auto bar = slider ? slider->GetComponent<RectTransform>() : Ref<RectTransform>{};
    const float width = bar ? bar->size().x : 0.0f;
    // Stops at the shorter of the two lists. Markers beyond the targets keep the active state they
    // had.
    for (int i = 0; i < Count(targets) && i < btns.childCount(); ++i) {
        GameObject& marker = btns.GetChild(i).gameObject();
        marker.SetActive(true);
        if (auto rect = marker.GetComponent<RectTransform>())
            rect->SetAnchoredPosition({FavorabilityGauge::MarkerX(targets[static_cast<size_t>(i)], width), marker.transform().localPosition().y});
    }
}

} // namespace

void FavorabilityGauge::Start() { InitGauge(); }

void FavorabilityGauge::InitGauge() {
    auto manager = FavorabilityManager::Instance();
    if (!manager || !btns) return;
    PlaceMarkers(favorSlider, *btns, manager->favorGradeTargetList);
    for (int i = 0; i < Count(manager->favorGradeTargetList) && i < btns->childCount(); ++i) {
        if (auto button = MarkerButton(btns->GetChild(i))) {
            // Clearing first lets InitGauge run again without one press opening the illustration
            // twice.
            button->onClick.RemoveAllListeners();
            // Each listener holds its own copy of the grade, since the loop is over by the time a
            // button is pressed.
            const int grade = i;
            button->onClick.AddListener([manager, grade] {
                if (manager) manager->ShowCharIllust(grade);
            });
        }
    }
    ApplyUsable(true);
}

// Buttons follow the affection in either mode; a target counts as reached when it is equalled.
// With locks false the covers stay as they are, which SetGauge_ needs: GainFavor has just started
// an unlock and its lock must stay visible until the animation removes it.
void FavorabilityGauge::ApplyUsable(bool locks) {
    auto manager = FavorabilityManager::Instance();
    if (!manager || !btns) return;
    const float favor = manager->GetFavor();
    for (int i = 0; i < Count(manager->favorGradeTargetList) && i < btns->childCount(); ++i) {
        const bool reached = favor >= manager->favorGradeTargetList[static_cast<size_t>(i)];
        if (auto button = MarkerButton(btns->GetChild(i))) button->SetInteractable(reached);
        if (locks)
            if (Transform* cover = LockCover(btns->GetChild(i))) cover->gameObject().SetActive(!reached);
    }
}

void FavorabilityGauge::SetGauge(float fill) {
    // The unlock of another character's grade has nothing more to do on these markers
    auto manager = FavorabilityManager::Instance();
    // Has to run before ApplyUsable below. StopUnlocks puts the icons and heart at rest but leaves
    // the covers alone, and ApplyUsable then sets them for the new character.
    if (manager && unlockOwner_ >= 0 && unlockOwner_ != manager->currentCharNo) StopUnlocks();
    if (favorSlider) {
        // A fill still easing from an earlier feed would otherwise overwrite the value set here.
        Tween::KillTarget(*favorSlider);
        favorSlider->SetValue(fill);
    }
    ApplyUsable(true);
}

void FavorabilityGauge::SetGauge_(float fill) {
    if (favorSlider) {
        Slider& bar = *favorSlider;
        Tween::KillTarget(bar);
        Tween::To(bar, [&bar] { return bar.value(); }, [&bar](float v) { bar.SetValue(v); }, fill, kFillSeconds);
        Transform& t = bar.transform();
        Tween::KillTarget(t);
        // A swell cut short leaves the bar partly enlarged; starting again from 1 keeps quick
        // feeds from making it grow step by step.
        t.SetLocalScale(glm::vec3(1.0f));
        // Two loops of half the fill time, out to 1.06 and back, so the swell ends together with
        // the fill.
        Tween::Scale(t, 1.06f, kFillSeconds / 2).SetLoops(2, LoopType::Yoyo);
    }
    ApplyUsable(false);
}

void FavorabilityGauge::StopUnlocks() {
    unlockOwner_ = -1;
    // Goes through all the markers, as only the owner of an unlock is recorded and not which grade
    // is playing.
    if (btns)
        for (int i = 0; i < btns->childCount(); ++i)
            if (Transform* icon = Child(LockCover(btns->GetChild(i)), 0)) {
                Tween::KillTarget(*icon);
                icon->SetLocalRotation(glm::quat(1, 0, 0, 0));
                icon->SetLocalScale(glm::vec3(1.0f));
            }
    if (heartEffect) {
        Tween::KillTarget(*heartEffect);
        heartEffect->gameObject().SetActive(false);
        heartEffect->SetLocalScale(glm::vec3(kHeartScale));
    }
}

// Plays the unlock for one marker, each step starting the next on completion. Objects can go away
// during the animation, so the callbacks hold Ref copies and test them before use. A marker
// without a lock icon plays nothing.
void FavorabilityGauge::HighLightNewBtn(int _grade) {
    if (!btns || _grade < 0 || _grade >= btns->childCount()) return;
    Ref<Transform> marker(btns->GetChild(_grade));
    Transform* cover = LockCover(*marker);
    Transform* icon = Child(cover, 0);
    if (!icon) return;
    Ref<Transform> lock(*icon);
    Ref<Transform> heart = heartEffect;
    Ref<FavorabilityGauge> self(this);
    // The unlock belongs to the character it was earned for: each step first checks that this
    // character is still the one shown (a switch also ends it at once, in SetGauge)
    auto manager = FavorabilityManager::Instance();
    const int owner = manager ? manager->currentCharNo : -1;
    unlockOwner_ = owner;
    auto ownerShown = [owner] {
        auto m = FavorabilityManager::Instance();
        return m && m->currentCharNo == owner;
    };
    Tween::ShakeRotation(*lock, kShakeSeconds, {0, 0, 30}, 10, 90.0f, false).OnComplete([=] {
        if (!lock || !ownerShown()) return;
        Tween::Rotate(*lock, {0, 0, 0}, kStraightenSeconds, RotateMode::Fast).OnComplete([=] {
            if (!lock || !ownerShown()) return;
            Tween::Scale(*lock, kLockSwell, kSwellSeconds).OnComplete([=] {
                if (!marker || !self || !ownerShown()) return;
                // The lock goes only now, after the swell, and the marker becomes usable.
                if (Transform* c = LockCover(*marker)) c->gameObject().SetActive(false);
                if (auto button = MarkerButton(*marker)) button->SetInteractable(true);
                auto manager = FavorabilityManager::Instance();
                // Without a heart or a character picture the chain ends here, with the lock
                // already open.
                if (!heart || !manager || !manager->cur_characterImg) return;
                heart->SetPosition(marker->position());
                heart->gameObject().SetActive(true);
                // The destination is read once, at take-off; the heart does not follow a picture
                // that moves during the flight.
                Tween::Move(*heart, manager->cur_characterImg->transform().position(), kHeartFlightSeconds).OnComplete([=] {
                    if (!heart || !ownerShown()) return;
                    Tween::Scale(*heart, kHeartSwell, kHeartSwellSeconds).OnComplete([=] {
                        if (!heart) return;
                        // The heart is hidden and reset before the character is checked again, so
                        // it is left at rest even if the unlock no longer applies.
                        heart->gameObject().SetActive(false);
                        heart->SetLocalScale(glm::vec3(kHeartScale));
                        auto m = FavorabilityManager::Instance();
                        if (!m || !ownerShown()) return;
                        if (self) self->unlockOwner_ = -1;
                        m->ChangeNewCharImg();
                        // Grades count from 0, so this is the second marker. The flag is set
                        // before the coroutine starts, so the tutorial is not started twice.
                        if (_grade == 1 && !m->isIllustTutorial && self) {
                            m->isIllustTutorial = true;
                            self->StartCoroutine(m->ShowIllustTutorial());
                        }
                    });
                });
            });
        });
    });
}

// Stops the marker's highlight particles and, when a new grade is waiting to be shown, changes the
// picture at once. Clearing newGradeUnlocked makes that happen once per unlock.
void FavorabilityGauge::InactiveHightLight(int _btn) {
    if (btns && _btn >= 0 && _btn < btns->childCount())
        if (Transform* fx = Child(&btns->GetChild(_btn), 0))
            if (auto particles = fx->gameObject().GetComponent<ParticleSystem>()) particles->Stop();
    auto manager = FavorabilityManager::Instance();
    if (manager && manager->newGradeUnlocked) {
        manager->newGradeUnlocked = false;
        manager->ChangeNewCharImg();
    }
}

// [SECTION] TutorialGauge

void TutorialGauge::Start() { InitGauge(); }

void TutorialGauge::InitGauge() {
    auto manager = FavorabilityManager::Instance();
    if (!manager || !btns) return;
    PlaceMarkers(favorSlider, *btns, manager->favorGradeTargetList);
    // The copy shows the locks as they stand, so the marker it points at reads as open
    const float favor = manager->GetFavor();
    for (int i = 0; i < Count(manager->favorGradeTargetList) && i < btns->childCount(); ++i)
        if (Transform* cover = LockCover(btns->GetChild(i)))
            cover->gameObject().SetActive(favor < manager->favorGradeTargetList[static_cast<size_t>(i)]);
    // Set directly, with no easing: this copy shows the state at the moment it starts, and
    // SetGauge below moves only the fill, not the locks.
    if (favorSlider) favorSlider->SetValue(favor / manager->currentChar.MaxFavor());
}

void TutorialGauge::SetGauge(float fill) {
    if (favorSlider) favorSlider->SetValue(fill);
}

} // namespace velmoro
