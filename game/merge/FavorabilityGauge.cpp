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
constexpr float kStraightenSeconds = 0.2f;
constexpr float kSwellSeconds = 0.2f;
constexpr float kHeartFlightSeconds = 1.2f;
constexpr float kHeartSwellSeconds = 0.3f;
constexpr float kLockSwell = 1.2f;
constexpr float kHeartSwell = 5.0f;

Transform* Child(Transform* t, int i) { return t && i >= 0 && i < t->childCount() ? &t->GetChild(i) : nullptr; }

int Count(const std::vector<float>& v) { return static_cast<int>(v.size()); }

// Marker i's button (its child 2), its lock cover (the button's child 1) and the lock icon
Ref<Button> MarkerButton(Transform& marker) {
    Transform* b = Child(&marker, 2);
    return b ? b->gameObject().GetComponent<Button>() : Ref<Button>{};
}
Transform* LockCover(Transform& marker) { return Child(Child(&marker, 2), 1); }

// Places the markers along the bar for a full scale of 240
void PlaceMarkers(const Ref<Slider>& slider, Transform& btns, const std::vector<float>& targets) {
    auto bar = slider ? slider->GetComponent<RectTransform>() : Ref<RectTransform>{};
    const float width = bar ? bar->size().x : 0.0f;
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
            button->onClick.RemoveAllListeners();
            const int grade = i;
            button->onClick.AddListener([manager, grade] {
                if (manager) manager->ShowCharIllust(grade);
            });
        }
    }
    ApplyUsable(true);
}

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
    if (favorSlider) favorSlider->SetValue(fill);
    ApplyUsable(true);
}

void FavorabilityGauge::SetGauge_(float fill) {
    if (favorSlider) favorSlider->SetValue(fill);
    ApplyUsable(false);
}

void FavorabilityGauge::HighLightNewBtn(int _grade) {
    if (!btns || _grade < 0 || _grade >= btns->childCount()) return;
    Ref<Transform> marker(btns->GetChild(_grade));
    Transform* cover = LockCover(*marker);
    Transform* icon = Child(cover, 0);
    if (!icon) return;
    Ref<Transform> lock(*icon);
    Ref<Transform> heart = heartEffect;
    Ref<FavorabilityGauge> self(this);
    Tween::ShakeRotation(*lock, kShakeSeconds, {0, 0, 30}, 10, 90.0f, false).OnComplete([=] {
        if (!lock) return;
        Tween::Rotate(*lock, {0, 0, 0}, kStraightenSeconds, RotateMode::Fast).OnComplete([=] {
            if (!lock) return;
            Tween::Scale(*lock, kLockSwell, kSwellSeconds).OnComplete([=] {
                if (!marker || !self) return;
                if (Transform* c = LockCover(*marker)) c->gameObject().SetActive(false);
                if (auto button = MarkerButton(*marker)) button->SetInteractable(true);
                auto manager = FavorabilityManager::Instance();
                if (!heart || !manager || !manager->cur_characterImg) return;
                heart->SetPosition(marker->position());
                heart->gameObject().SetActive(true);
                Tween::Move(*heart, manager->cur_characterImg->transform().position(), kHeartFlightSeconds).OnComplete([=] {
                    if (!heart) return;
                    Tween::Scale(*heart, kHeartSwell, kHeartSwellSeconds).OnComplete([=] {
                        if (!heart) return;
                        heart->gameObject().SetActive(false);
                        heart->SetLocalScale(glm::vec3(kHeartScale));
                        auto m = FavorabilityManager::Instance();
                        if (!m) return;
                        m->ChangeNewCharImg();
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
    if (favorSlider) favorSlider->SetValue(manager->GetFavor() / manager->currentChar.MaxFavor());
}

void TutorialGauge::SetGauge(float fill) {
    if (favorSlider) favorSlider->SetValue(fill);
}

} // namespace velmoro
