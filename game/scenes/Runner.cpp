#include "game/scenes/Runner.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorDrivers.h"
#include "engine/anim/AudioSource.h"
#include "engine/anim/Camera.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "game/art/ArtNames.h"
#include "engine/path/SplineFollower.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "game/core/CardArt.h"
#include "game/run/RunFeedback.h"
#include "game/run/RunnerLayout.h"
#include "game/run/TrackPiece.h"
#include "game/scenes/UiBuild.h"

namespace velmoro::game {

namespace {

// The card: 3.84×5.12 world units
const glm::vec3 kCardSize{3.84f, 5.12f, 1.0f};

// Low enough that the horizon, and with it the far end of the road where the next gates come into
// view, lies below the heads-up display's top bar
constexpr float kCameraPitch = 24.0f;

Ref<GameObject> BuildCamera(Transform& runner) {
    auto camera = GameObject::Create("Main Camera", &runner);
    camera->tag = "MainCamera";
    camera->transform().SetLocalPosition({0, 14, -20});
    camera->transform().SetLocalEulerAngles({kCameraPitch, 0, 0});
    camera->AddComponent<Camera>();
    camera->AddComponent<CameraShake>();
    return camera;
}

Ref<ParticleSystem> Particles(const std::string& name, Transform& parent, Color color, bool playOnAwake,
                              bool smoke = false) {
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
    // Drawn as pictures: a bad reaction puffs smoke, the others sparkle
    auto look = go->AddComponent<ParticleLook>();
    look->particles = ps;
    look->picture = Assets::GetSprite(smoke ? art::kFxSmoke : art::kFxSparkle);
    look->grow = smoke;
    look->sizeScale = smoke ? 2.6f : 1.8f;
    return ps;
}

// The face is the card picture at 1/50 scale: 192×256 canvas units make 3.84×5.12 world units
Ref<GameObject> BuildCardFace(Transform& body) {
    auto face = GameObject::Create("CardFace", &body);
    face->transform().SetLocalScale(glm::vec3(0.02f));
    face->AddComponent<RectTransform>()->SetSizeDelta({CardArt::kWidth, CardArt::kHeight});
    face->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    ui::RawPicture("Picture", face->transform(), {0, 0}, {0, 0}, ui::kStretch);
    ui::RawPicture("Frame", face->transform(), {0, 0}, {0, 0}, ui::kStretch);
    return face;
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
    player.badParticle = Particles("BadParticle", b, Color{0.45f, 0.35f, 0.55f, 1}, true, true);
    player.goodParticle = Particles("GoodParticle", b, Color{0.3f, 0.9f, 0.5f, 1}, true);

    auto back = GameObject::Create("CardBack", body);
    back->transform().SetLocalPosition({0, 0, 0.02f});
    auto backMesh = back->AddComponent<MeshRenderer>();
    backMesh->size = kCardSize;
    backMesh->material().mainTexture = Assets::GetTexture(art::kCardBack, CardArt::kWidth, CardArt::kHeight);

    auto face = BuildCardFace(b);

    // The level change: face and back squeeze flat and open again under a flash
    auto flashObject = GameObject::Create("Flash", body);
    flashObject->transform().SetLocalPosition({0, 0, -0.3f});
    auto flash = flashObject->AddComponent<SpriteRenderer>();
    flash->sprite = Assets::GetSprite(art::kFxFlash);
    flash->color = Color{1.0f, 0.95f, 0.7f, 0.0f};
    flash->sortingOrder = 3;
    flash->SetEnabled(false);
    auto flip = body->AddComponent<CardFlip>();
    flip->faces = {Ref<Transform>(back->transform()), Ref<Transform>(face->transform())};
    flip->flash = flash;
    return body;
}

// The level meter over the card: a bar toward the next level, the level's number and three stars, on a
// canvas of its own in the world (1/50 scale, like the card face) that does not turn with the card
void BuildLevelMeter(Transform& runner) {
    auto meter = GameObject::Create("LevelMeter", &runner);
    meter->transform().SetLocalPosition({0, 6.4f, 0});
    meter->transform().SetLocalScale(glm::vec3(0.02f));
    meter->AddComponent<RectTransform>()->SetSizeDelta({260, 90});
    meter->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    Transform& m = meter->transform();
    auto levelMeter = meter->AddComponent<LevelMeter>();
    ui::Picture("Back", m, {0, -18}, {236, 34}, "", Color{0.12f, 0.1f, 0.25f, 0.85f});
    auto fill = ui::Picture("Fill", m, {0, -18}, {224, 24}, "", Color{0.35f, 0.85f, 1.0f, 1.0f});
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->raycastTarget = false;
    levelMeter->fill = fill;
    // The level as a number left of the stars, so a change reads at a glance
    auto shadow = ui::Label("LevelShadow", m, {-86, 21}, {96, 44}, "", 34);
    shadow->color = Color{0.05f, 0.02f, 0.12f, 0.9f};
    levelMeter->levelText = ui::Label("Level", m, {-88, 24}, {96, 44}, "", 34);
    shadow->gameObject().AddComponent<LabelShadow>()->source = levelMeter->levelText;
    // Below zero: a red marker at the empty end and the number below zero inside the bar
    levelMeter->debtMarker = ui::Picture("DebtMarker", m, {-110, -18}, {16, 40}, "", Color{1.0f, 0.25f, 0.25f, 1.0f});
    levelMeter->debtText = ui::Label("Debt", m, {0, -18}, {200, 34}, "", 30);
    levelMeter->debtText->color = Color{1.0f, 0.55f, 0.5f, 1.0f};
    // A level change says so over the meter for a moment
    levelMeter->changeText = ui::Label("LevelChange", m, {0, 80}, {320, 56}, "", 44);
    for (GameObject* part : {&levelMeter->debtMarker->gameObject(), &levelMeter->debtText->gameObject(),
                             &levelMeter->changeText->gameObject()})
        part->SetActive(false);
    for (int i = 0; i < 3; ++i)
        levelMeter->stars.push_back(ui::Picture("Star" + std::to_string(i + 1), m, {-4.0f + 44.0f * i, 24}, {44, 44}, art::kIconStar));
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
    BuildLevelMeter(root->transform());

    player->mainCamera = camera;
    player->anim = anim;
    player->audio = audio;
    player->moneySound = Assets::GetClip(art::kSoundGem);
    player->upSound = Assets::GetClip(art::kSoundLevelUp);
    player->downSound = Assets::GetClip(art::kSoundDown);
    player->ClapSound = Assets::GetClip(art::kSoundClap);
    player->follower = follower;
    return {player, camera};
}

} // namespace velmoro::game
