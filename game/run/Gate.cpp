/*
 * Changes the runner's level meter or its card when its body enters the gate. A plain gate adds
 * textPoint to GameManager's gemCount or takes it away, and GameManager turns the meter into level
 * steps later, in its own physics steps. A reward gate bypasses the meter and sets the top level
 * itself, directly on the first stage and through a rewarded ad after that. While it waits, a
 * reward gate also cycles through its pictures.
 */
#include "game/run/Gate.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/SpriteRenderer.h"
#include "game/art/ArtNames.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/RawImage.h"
#include "game/ads/ADMob.h"
#include "game/run/GameManager.h"
#include "game/run/RunnerLayout.h"
#include "game/run/RunFeedback.h"
#include "game/run/RunnerReaction.h"
#include "game/run/TrackPiece.h"

namespace velmoro {

namespace {

// The first stage gives the top card away; from the second on it costs a rewarded ad
constexpr int kFreeRewardStage = 0;
constexpr float kActualImagePoll = 0.1f;
// Where a passed gate's value starts its flight: over the runner card
const glm::vec3 kFlyingValueAt{0.0f, 8.0f, 0.0f};

} // namespace

void Gate::Start() {
    if (isReward) {
        if (auto animator = GetComponent<Animator>()) animator->SetEnabled(false);
        return;
    }
    if (transform().childCount() == 0) {
        Log::Error("gate: \"" + gameObject().name + "\" has no label child");
        return;
    }
    text = transform().GetChild(0).gameObject().GetComponent<TextLabel>();
    // The label is built from the same textPoint that OnTriggerEnter books, with the sign taken
    // from isPositive: 10 on a negative gate reads "-10".
    if (text) text->text = (isPositive ? "+" : "-") + std::to_string(textPoint);
}

void Gate::Update() {
    timer += Time::deltaTime();
    if (!isReward || timer < changeImageTime) return;
    // Starting again from 0 drops any time left over, so a long frame changes the picture only
    // once.
    timer = 0;
    Transform* holder = transform().parent();
    // The picture is the second child of the gate's parent, so the holder needs at least two
    // children.
    if (actualImages.empty() || !holder || holder->childCount() < 2) return;
    if (auto picture = holder->GetChild(1).gameObject().GetComponent<SpriteRenderer>())
        picture->sprite = actualImages[static_cast<size_t>(index) % actualImages.size()];
    // The index just counts up and the modulo above wraps it: with 3 pictures, index 4 shows
    // picture 1.
    ++index;
}

void Gate::OnTriggerEnter(Collider& other) {
    if (!IsRunnerBody(other)) return;
    auto gm = GameManager::Instance();
    if (!gm) return;
    // Held as a Ref because the routines and the ad callback use the collider after this call has
    // returned.
    Ref<Collider> body(&other);
    if (isReward) {
        if (gm->StageNum > kFreeRewardStage) {
            Ref<Gate> self(this);
            // Registered before the ad is shown. The gate may be gone when the ad completes, so
            // the callback tests its own Ref first.
            ADMob::AddMethodOnRewardAdComplete([self, body] {
                if (self) self->RewardedAdComplete(body);
            });
            if (auto ads = ADMob::Instance()) ads->ShowRewardedAd();
        } else {
            StartCoroutine(ActualImageCou(body));
        }
        return;
    }
    if (auto runner = RunnerOf(other))
        FlyingValue::Spawn(runner->transform(), kFlyingValueAt, (isPositive ? "+" : "-") + std::to_string(textPoint),
                           isPositive ? FlyingValue::kGood : FlyingValue::kBad);
    if (isPositive) {
        // Only the meter moves here. With 0 on it and the card at level 0, a gate of +25 leads to
        // level 1 with 5 left over.
        gm->gemCount += textPoint;
        StartCoroutine(GoodEffect(body));
    } else {
        gm->gemCount -= textPoint;
        StartCoroutine(BadEffect(body));
    }
}

void Gate::RewardedAdComplete(Ref<Collider> other) {
    // Time must run again first, because ActualImageCou goes on only once the time scale is
    // exactly 1.
    Time::SetTimeScale(1.0f);
    StartCoroutine(ActualImageCou(other));
}

Routine Gate::ActualImageCou(Ref<Collider> other) {
    // Waits at least one 0.1 s poll even when time already runs; polling in real time keeps the
    // loop alive while the scale is 0.
    do {
        co_await WaitForSecondsRealtime{kActualImagePoll};
    } while (Time::timeScale() != 1.0f);
    auto gm = GameManager::Instance();
    if (!gm || !gm->cardManager || !other) co_return;
    // Set in the same go as the new level, with no wait between, so the meter rule cannot change
    // the top card afterwards.
    gm->isActualImage = true;
    CardManager& cards = *gm->cardManager;
    CardDB& record = cards.cardDBs[gm->imageNum];
    // The top level is the last entry of the record's amounts: four entries give level 3.
    const int level = static_cast<int>(record.currentCardAmount.size()) - 1;
    record.currentCardLevel = level;
    // On the entering body's card face
    runner::ShowCard(other->transform(), cards, gm->imageNum, level);
    co_await GoodEffect(other);
}

Routine Gate::GoodEffect(Ref<Collider> other) {
    // The collider can be gone by the time a routine gets here after an ad or a wait; then there
    // is no reaction.
    auto runner = other ? RunnerOf(*other) : Ref<Player>{};
    if (!runner) co_return;
    co_await PlayRunnerReaction(runner, {Assets::GetClip(art::kSoundGateGood), runner->goodParticle, ParticleStart::SwitchOn, true});
}

Routine Gate::BadEffect(Ref<Collider> other) {
    auto runner = other ? RunnerOf(*other) : Ref<Player>{};
    if (!runner) co_return;
    co_await PlayRunnerReaction(runner, {Assets::GetClip(art::kSoundGateBad), runner->badParticle, ParticleStart::SwitchOn, true});
}

void Gate::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["isPositive"] = isPositive;
    fields["isReward"] = isReward;
    nlohmann::json pictures = nlohmann::json::array();
    for (auto& s : actualImages) pictures.push_back(s ? s->name : "");
    fields["actualImages"] = pictures;
    fields["changeImageTime"] = changeImageTime;
    fields["index"] = index;
    fields["textPoint"] = textPoint;
    fields["text"] = text ? nlohmann::json(text->text) : nlohmann::json();
    fields["timer"] = timer;
}

} // namespace velmoro
