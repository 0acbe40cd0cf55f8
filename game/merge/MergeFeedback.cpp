/*
 * Answers merge-screen actions with short tweens, sounds and one timed text line. The line, the
 * sparkles and the heart are single objects used again for each answer, so a new answer takes over
 * from one still playing. RefusedTap turns taps on a switched-off control into Refuse, which joins
 * Shake and Say.
 */
#include "game/merge/MergeFeedback.h"

#include <cmath>

#include "game/art/ArtNames.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/core/Feel.h"
#include "game/merge/Token.h"

namespace velmoro {

namespace {

constexpr glm::vec3 kShakeStrength{0, 0, 14};

Routine HideLater(Ref<GameObject> panel, int said, const int* current) {
    co_await WaitForSecondsRealtime{MergeFeedback::kLineSeconds};
    if (panel && *current == said) panel->SetActive(false);
}

void Sparkle(Transform& burst, glm::vec3 at) {
    burst.SetPosition(at);
    burst.gameObject().SetActive(true);
    const int n = burst.childCount();
    for (int i = 0; i < n; ++i) {
        Transform& spark = burst.GetChild(i);
        Tween::KillTarget(spark);
        // Spreads the children evenly round a circle: with 8 of them, child 2 gets a quarter turn
        // and flies straight up.
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        spark.SetLocalPosition(glm::vec3(0.0f));
        spark.SetLocalScale(glm::vec3(1.0f));
        Tween::LocalMove(spark, glm::vec3(std::cos(a), std::sin(a), 0.0f) * MergeFeedback::kBurstReach, MergeFeedback::kPopSeconds);
        auto shrink = Tween::Scale(spark, 0.2f, MergeFeedback::kPopSeconds);
        // The shrinks all last kPopSeconds, so the first one's completion can hide the whole
        // burst.
        if (i == 0) {
            Ref<Transform> all(burst);
            shrink.OnComplete([all] {
                if (all) all->gameObject().SetActive(false);
            });
        }
    }
}

} // namespace

void MergeFeedback::Say(const std::string& text) {
    if (!line || !linePanel) return;
    line->text = text;
    linePanel->SetActive(true);
    // The routine ends with this behaviour, so the count it reads outlives it
    const int said = ++said_;
    StartCoroutine(HideLater(linePanel, said, &said_));
}

void MergeFeedback::Shake(Transform& target) {
    if (Tween::IsTweening(target)) return;
    Tween::ShakeRotation(target, kShakeSeconds, kShakeStrength, 14, 60.0f, true);
}

void MergeFeedback::Refuse(Transform* target, const std::string& text) {
    if (target) Shake(*target);
    Say(text);
    Feel::PlaySound(art::kSoundDeny);
}

void MergeFeedback::Pop(Token& token) {
    Transform& t = token.transform();
    Tween::KillTarget(t);
    t.SetLocalScale(glm::vec3(kPopFrom));
    Tween::Scale(t, 1.0f, kPopSeconds).SetEase(Ease::OutBack);
    if (burst) Sparkle(*burst, t.position());
    Feel::PlaySound(art::kSoundLevelUp);
}

void MergeFeedback::Gain(int value, glm::vec3 from) {
    Feel::PlaySound(art::kSoundUp);
    if (!gainHeart || !gainTarget) return;
    Transform& heart = *gainHeart;
    Tween::KillTarget(heart);
    if (heart.childCount() > 0)
        if (auto label = heart.GetChild(0).gameObject().GetComponent<TextLabel>()) label->text = "+" + std::to_string(value);
    heart.SetPosition(from);
    heart.SetLocalScale(glm::vec3(1.0f));
    heart.gameObject().SetActive(true);
    Ref<Transform> flying(heart);
    Tween::Move(heart, gainTarget->position(), kGainSeconds).SetEase(Ease::InOutQuad).OnComplete([flying] {
        if (flying) flying->gameObject().SetActive(false);
    });
}

void RefusedTap::LateUpdate() {
    if (cover && control) cover->raycastTarget = !control->interactable();
}

void RefusedTap::OnPointerClick(PointerEventData&) {
    // The control may have come back on since the cover was last updated, so its state is checked
    // again.
    if (control && !control->interactable() && feedback) feedback->Refuse(&control->transform(), line);
}

} // namespace velmoro
