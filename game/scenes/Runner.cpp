#include "game/scenes/Runner.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorDrivers.h"
#include "engine/anim/AudioSource.h"
#include "engine/anim/Camera.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/art/ArtNames.h"
#include "engine/path/SplineFollower.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "game/core/CardArt.h"
#include "game/run/RunnerLayout.h"
#include "game/run/TrackPiece.h"
#include "game/scenes/UiBuild.h"

namespace velmoro::game {

namespace {

// The card: 3.84×5.12 world units
const glm::vec3 kCardSize{3.84f, 5.12f, 1.0f};

Ref<GameObject> BuildCamera(Transform& runner) {
    auto camera = GameObject::Create("Main Camera", &runner);
    camera->tag = "MainCamera";
    camera->transform().SetLocalPosition({0, 14, -20});
    camera->transform().SetLocalEulerAngles({28, 0, 0});
    camera->AddComponent<Camera>();
    return camera;
}

Ref<ParticleSystem> Particles(const std::string& name, Transform& parent, Color color, bool playOnAwake) {
    auto go = GameObject::Create(name, &parent);
    go->transform().SetLocalPosition({0, 1, 0});
    auto ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = playOnAwake;
    ps->looping = false;
    ps->duration = 1.0f;
    ps->startLifetime = 0.8f;
    ps->startSpeed = 6.0f;
    ps->startSize = 0.4f;
    ps->startColor = color;
    ps->useUnscaledTime = true;   // the reactions play on while the stage stands still
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0.0f, 24}};
    go->SetActive(false);
    return ps;
}

// The face is the card picture at 1/50 scale: 192×256 canvas units make 3.84×5.12 world units
void BuildCardFace(Transform& body) {
    auto face = GameObject::Create("CardFace", &body);
    face->transform().SetLocalScale(glm::vec3(0.02f));
    face->AddComponent<RectTransform>()->SetSizeDelta({CardArt::kWidth, CardArt::kHeight});
    face->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    ui::RawPicture("Picture", face->transform(), {0, 0}, {0, 0}, ui::kStretch);
    ui::RawPicture("Frame", face->transform(), {0, 0}, {0, 0}, ui::kStretch);
}

Ref<GameObject> BuildBody(Player& player, Transform& runner, const Ref<Animator>& anim) {
    auto body = GameObject::Create("Body", &runner);
    body->tag = kRunnerTag;
    body->transform().SetLocalPosition({0, 3, 0});
    auto trigger = body->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = kCardSize;
    auto pulse = body->AddComponent<PulseDriver>();
    pulse->animator = anim;
    pulse->parameter = "Evolution";

    Transform& b = body->transform();
    player.evoParticle = Particles("EvoParticle", b, Color{1.0f, 0.85f, 0.2f, 1}, false);
    player.badParticle = Particles("BadParticle", b, Color{0.55f, 0.2f, 0.8f, 1}, true);
    player.goodParticle = Particles("GoodParticle", b, Color{0.3f, 0.9f, 0.5f, 1}, true);

    auto back = GameObject::Create("CardBack", body);
    back->transform().SetLocalPosition({0, 0, 0.02f});
    auto backMesh = back->AddComponent<MeshRenderer>();
    backMesh->size = kCardSize;
    backMesh->material().mainTexture = Assets::GetTexture(art::kCardBack, CardArt::kWidth, CardArt::kHeight);

    BuildCardFace(b);
    return body;
}

} // namespace

Runner BuildRunner() {
    auto root = GameObject::Create("Player");
    auto player = root->AddComponent<Player>();
    auto anim = root->AddComponent<Animator>();
    anim->updateMode = AnimatorUpdateMode::UnscaledTime;
    anim->AddBool("Evolution");
    anim->AddBool("Jump");
    anim->AddBool("Final");
    auto audio = root->AddComponent<AudioSource>();
    auto follower = root->AddComponent<SplineFollower>();
    follower->followSpeed = 0;

    auto camera = BuildCamera(root->transform());
    BuildBody(*player, root->transform(), anim);

    player->mainCamera = camera;
    player->anim = anim;
    player->audio = audio;
    player->moneySound = Assets::GetClip(art::kSoundMoney);
    player->upSound = Assets::GetClip(art::kSoundUp);
    player->downSound = Assets::GetClip(art::kSoundDown);
    player->ClapSound = Assets::GetClip(art::kSoundClap);
    player->follower = follower;
    return {player, camera};
}

} // namespace velmoro::game
