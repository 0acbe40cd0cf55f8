#include "game/run/Gem.h"

#include "engine/anim/MeshRenderer.h"
#include "game/run/GameManager.h"
#include "game/run/RunnerReaction.h"
#include "game/run/TrackPiece.h"

namespace velmoro {

void Gem::OnTriggerEnter(Collider& other) {
    if (!IsRunnerBody(other)) return;
    if (auto gm = GameManager::Instance()) gm->GainGems(1);
    StartCoroutine(GoodEffect(Ref<Collider>(&other)));
}

Routine Gem::GoodEffect(Ref<Collider> other) {
    // Gone from sight and from the physics at once, so it is picked up only once
    if (transform().childCount() > 0)
        if (auto mesh = transform().GetChild(0).gameObject().GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
    if (auto box = GetComponent<BoxCollider>()) box->SetEnabled(false);
    if (auto runner = other ? RunnerOf(*other) : Ref<Player>{})
        co_await PlayRunnerReaction(runner, {runner->moneySound, runner->goodParticle, ParticleStart::SwitchOn, true});
    Destroy(Ref<GameObject>(gameObject()));
}

} // namespace velmoro
