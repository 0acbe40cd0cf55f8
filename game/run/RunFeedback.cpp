/*
 * Shows the player what the run is doing: rising values, the level meter, card flips, camera
 * shake, the gem count, the drag hint, particle pictures and label shadows. The components work
 * independently. Some follow the game manager's state frame by frame and only read it; others rest
 * until a call such as Flip or Shake starts their countdown. The timers kept here run on unscaled
 * time, so these effects play on while the game is held at time scale 0.
 */
#include "game/run/RunFeedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/tween/Motion.h"
#include "engine/ui/RectTransform.h"
#include "game/content/Strings.h"
#include "game/run/GameManager.h"

namespace velmoro {

namespace {

// The same steps the stage controller's level rule takes
constexpr int kMeterPerLevel = 20;
constexpr int kTopRunLevel = 2;

Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

} // namespace

// [SECTION] FlyingValue

Ref<FlyingValue> FlyingValue::Spawn(Transform& parent, glm::vec3 localPosition, const std::string& text, Color color) {
    auto go = GameObject::Create("FlyingValue", &parent);
    go->transform().SetLocalPosition(localPosition);
    // The shadow is a child of the value, so it rises and is destroyed together with it.
    auto shadow = GameObject::Create("Shadow", go);
    shadow->transform().SetLocalPosition({0.07f, -0.07f, 0.05f});
    auto back = shadow->AddComponent<TextLabel>();
    back->text = text;
    back->fontSize = 20.0f;
    back->color = Color{0.05f, 0.05f, 0.1f, 0.85f};
    auto label = go->AddComponent<TextLabel>();
    label->text = text;
    label->fontSize = 20.0f;
    label->color = color;
    return go->AddComponent<FlyingValue>();
}

void FlyingValue::Update() {
    const float dt = Time::unscaledDeltaTime();
    age_ += dt;
    transform().SetLocalPosition(transform().localPosition() + glm::vec3(0, riseSpeed * dt, 0));
    // Full for the first half of the lifetime, then falling evenly to 0: at three quarters of it
    // alpha is 0.5.
    const float alpha = std::clamp(1.0f - (age_ - 0.5f * lifetime) / (0.5f * lifetime), 0.0f, 1.0f);
    // The shadow fades from its own 0.85, so it stays fainter than the value throughout.
    for (auto& label : gameObject().GetComponentsInChildren<TextLabel>(true)) label->color.a = alpha * (label->gameObject().name == "Shadow" ? 0.85f : 1.0f);
    if (age_ >= lifetime) Destroy(Ref<GameObject>(gameObject()));
}

// [SECTION] The level meter

float MeterFill(int meter, int level) {
    // At the top level there is no next step to fill toward, so the bar is full, or empty once the
    // meter is below zero.
    if (level >= kTopRunLevel) return meter >= 0 ? 1.0f : 0.0f;
    // Below the top, a meter of 15 fills 15 / 20 = 0.75; a negative meter shows as empty and its
    // size is left to MeterDebt.
    return std::clamp(static_cast<float>(meter) / kMeterPerLevel, 0.0f, 1.0f);
}

// The debt is returned without its sign: a meter of -7 gives 7 at levels 0 to 2, and 0 above them.
int MeterDebt(int meter, int level) { return level > kTopRunLevel || meter >= 0 ? 0 : -meter; }

namespace {
const Color kFillColour{0.35f, 0.85f, 1.0f, 1.0f};
const Color kGold{1.0f, 0.85f, 0.2f, 1.0f};
const Color kLoss{1.0f, 0.3f, 0.3f, 1.0f};

Color Mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}; }
} // namespace

void LevelMeter::Update() {
    auto gm = GameManager::Instance();
    if (!gm || !gm->cardManager) return;
    const int level = gm->cardManager->cardDBs[static_cast<size_t>(gm->imageNum)].currentCardLevel;
    const float dt = Time::unscaledDeltaTime();
    const float target = MeterFill(gm->gemCount, level);
    // The first frame takes the target at once, so the bar does not sweep up from nothing. Later
    // frames close a share of the gap, 0.2 of it for a 0.02 s frame; the cap at 1 keeps a long
    // frame from overshooting.
    shown_ = first_ ? target : shown_ + (target - shown_) * std::min(1.0f, dt * 10.0f);
    // The first level seen is not a change. This comparison has to come before level_ is
    // overwritten below.
    if (!first_ && level != level_) {
        changeLeft_ = kChangeSeconds;
        changeUp_ = level > level_;
    } else {
        changeLeft_ = std::max(0.0f, changeLeft_ - dt);
    }
    first_ = false;
    level_ = level;

    // A change flashes the bar gold (up) or red (down), fading back over its moment
    const float flash = changeLeft_ > 0 ? changeLeft_ / kChangeSeconds : 0.0f;
    if (fill) {
        fill->SetFillAmount(shown_);
        fill->color = Mix(kFillColour, changeUp_ ? kGold : kLoss, flash);
    }
    const int debt = MeterDebt(gm->gemCount, level);
    Texts texts{level, changeUp_, debt, CurrentLanguage()};
    // Strings are rebuilt only when the level, direction, debt or language differs from the last
    // ones written. The language is part of the key so that switching it refreshes the labels
    // without a level change.
    const bool newTexts = !textsSet_ || !(texts == texts_);
    if (newTexts) {
        texts_ = std::move(texts);
        textsSet_ = true;
    }
    if (changeText) {
        changeText->gameObject().SetActive(changeLeft_ > 0);
        if (newTexts) changeText->text = Text(changeUp_ ? "hud.level_up" : "hud.level_down");
        changeText->color = changeUp_ ? kGold : kLoss;
        // Opaque until the last 0.3 s of the change, then fading out.
        changeText->color.a = std::min(1.0f, changeLeft_ / 0.3f);
    }
    if (debtMarker) debtMarker->gameObject().SetActive(debt > 0);
    if (debtText) {
        debtText->gameObject().SetActive(debt > 0);
        if (newTexts) debtText->text = "-" + std::to_string(debt);
    }
    // Levels count from 0 in the data and from 1 on the label.
    if (levelText && newTexts) levelText->text = Text("hud.level", level + 1);
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->color = static_cast<int>(i) < level ? kGold : Color{0.2f, 0.2f, 0.3f, 0.7f};
}

// [SECTION] CardFlip

void CardFlip::Flip() {
    // The resting scales are read only when no flip is running. A restart in the middle would
    // otherwise take the squeezed width as the normal one.
    if (t_ < 0) {
        rest_.clear();
        for (auto& f : faces) rest_.push_back(f ? f->localScale() : glm::vec3(1.0f));
    }
    t_ = 0;
}

void CardFlip::Update() {
    if (t_ < 0) return;
    t_ += Time::unscaledDeltaTime();
    const float u = std::min(1.0f, t_ / seconds);
    // The width goes from full to its narrowest at the halfway point and back to full, so the flip
    // ends at the resting scale. The floor of 0.05 keeps it from reaching zero.
    const float squeeze = std::max(0.05f, std::fabs(std::cos(u * 3.14159265f)));
    for (size_t i = 0; i < faces.size() && i < rest_.size(); ++i)
        if (faces[i]) faces[i]->SetLocalScale({rest_[i].x * squeeze, rest_[i].y, rest_[i].z});
    if (flash) {
        // With reduced motion the flash stays off, while the faces still turn.
        flash->SetEnabled(u < 1.0f && !Motion::Reduced());
        flash->color.a = 0.9f * std::sin(u * 3.14159265f);
        flash->size = glm::vec2(4.0f + 6.0f * u);
    }
    if (u >= 1.0f) t_ = -1;
}

// [SECTION] CameraShake

void CameraShake::Shake(float amplitude, float seconds) {
    if (Motion::Reduced()) return;
    // A shake that starts during another keeps the first one's resting place; reading it again
    // would save a displaced position.
    if (left_ <= 0) rest_ = transform().localPosition();
    amplitude_ = amplitude;
    length_ = left_ = seconds;
}

void CameraShake::LateUpdate() {
    if (left_ <= 0) return;
    left_ -= Time::unscaledDeltaTime();
    if (left_ <= 0) {
        // The last step puts back the exact resting position, so no offset is left behind.
        transform().SetLocalPosition(rest_);
        return;
    }
    // The swing shrinks evenly with the time left: halfway through, it is half the amplitude. The
    // two axes use different frequencies so that the camera does not just move along one line.
    const float k = amplitude_ * (left_ / length_);
    const float t = static_cast<float>(Time::unscaledTime());
    transform().SetLocalPosition(rest_ + glm::vec3(std::sin(t * 71.0f) * k, std::sin(t * 53.0f + 1.3f) * k, 0));
}

// [SECTION] GemCountUp

void GemCountUp::LateUpdate() {
    auto gm = GameManager::Instance();
    if (!gm || !label) return;
    const int target = gm->gems;
    // The first value and any drop, such as spending, are taken over without counting, and the
    // label is not written here.
    if (!started_ || target < shown_) {
        started_ = true;
        shown_ = target;
        return;
    }
    if (plate) {
        // Lets the plate sink back to scale 1 after the pop each counting step gives it.
        const glm::vec3 s = plate->localScale();
        plate->SetLocalScale(glm::vec3(std::max(1.0f, s.x - 2.0f * Time::unscaledDeltaTime())));
    }
    if (shown_ == target) return;
    wait_ -= Time::unscaledDeltaTime();
    if (wait_ > 0) {
        // Between steps the label is written again with the counted value, so a total put there
        // elsewhere does not stay ahead of the count.
        label->text = FormatNumber(shown_);
        return;
    }
    wait_ = 0.05f;
    // Each step adds a sixth of what is left, at least 1: from 0 to 30 it shows 5, then 9. It
    // slows near the end and cannot pass the target.
    shown_ += std::max(1, (target - shown_) / 6);
    label->text = FormatNumber(shown_);
    if (plate) plate->SetLocalScale(glm::vec3(1.15f));
}

// [SECTION] DragHint

void DragHint::Start() {
    auto gm = GameManager::Instance();
    // The hint is for stage 0 only; without a game manager it stays visible.
    if (gm && gm->StageNum != 0) gameObject().SetActive(false);
}

void DragHint::Update() {
    if (Input::touchCount() > 0 || Input::GetMouseButton(0)) {
        // The first touch or press hides the whole object.
        gameObject().SetActive(false);
        return;
    }
    t_ += Time::unscaledDeltaTime();
    if (hand) hand->SetAnchoredPosition({220.0f * std::sin(t_ * 2.5f), hand->anchoredPosition().y});
}

// [SECTION] ParticleLook

void ParticleLook::Start() {
    if (particles) particles->startColor.a = 0.0f;   // its dots stay, unseen; the pictures show
    for (auto& c : particles ? particles->colorChoices : std::vector<Color>{}) c.a = 0.0f;
}

void ParticleLook::LateUpdate() {
    if (!particles) return;
    static const std::vector<Particle> kNone;
    // (both sides lvalues, so the live list is read where it is, not copied)
    const std::vector<Particle>& live = particles->gameObject().activeInHierarchy() ? particles->particles() : kNone;
    // Puffs are created only when more particles are alive than before; spare ones are switched
    // off and used again.
    while (pool_.size() < live.size()) {
        auto go = GameObject::Create("Puff", &transform());
        auto sprite = go->AddComponent<SpriteRenderer>();
        sprite->sprite = picture;
        sprite->sortingOrder = 2;
        pool_.push_back(sprite);
    }
    // Particles live in world space; the puffs are placed in this object's space, worked out once
    const glm::mat4 toLocal = transform().worldToLocalMatrix();
    for (size_t i = 0; i < pool_.size(); ++i) {
        auto& sprite = pool_[i];
        if (i >= live.size()) {
            // Those past last frame's count are off already
            if (i >= shown_) break;
            if (sprite) sprite->SetEnabled(false);
            continue;
        }
        if (!sprite) continue;
        const Particle& p = live[i];
        // The floor of 0.01 avoids dividing by a zero lifetime.
        const float age = std::clamp(p.age / std::max(0.01f, p.lifetime), 0.0f, 1.0f);
        sprite->SetEnabled(true);
        sprite->transform().SetLocalPosition(glm::vec3(toLocal * glm::vec4(p.position, 1.0f)));
        // Over its life a puff either grows from 0.6 to 1.6 times its size or shrinks from 1 to
        // 0.3.
        const float scale = grow ? 0.6f + age : 1.0f - 0.7f * age;
        sprite->size = glm::vec2(p.size * sizeScale * scale);
        // Alpha comes from the tint, not from the particle, whose own is set to 0 in Start.
        // Halfway through its life a puff still has 0.75 of it.
        sprite->color = Faded({p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, tint.a}, 1.0f - age * age);
    }
    // Kept for the next frame, where the loop stops at the puffs that are already off.
    shown_ = live.size();
}

// [SECTION] LabelShadow

void LabelShadow::LateUpdate() {
    auto own = GetComponent<TextLabel>();
    // Copied every frame, so the shadow needs no notice when the source text changes.
    if (own && source) own->text = source->text;
}

} // namespace velmoro
