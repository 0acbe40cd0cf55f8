#include "game/scenes/Tracks.h"

#include <cstdlib>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorDrivers.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/anim/SpriteRenderer.h"
#include "game/art/ArtNames.h"
#include "engine/path/SplinePath.h"
#include "engine/physics/Collider.h"
#include "engine/render/PathRibbon.h"
#include "engine/tween/Tween.h"
#include "engine/ui/TextLabel.h"
#include "game/run/Final.h"
#include "game/run/Gate.h"
#include "game/run/Gem.h"
#include "game/util/FloatingTweener.h"
#include "game/run/Jump.h"
#include "game/run/Trap.h"
#include "game/run/TrapBtn.h"
#include "game/scenes/GameSceneEnd.h"

namespace velmoro {

namespace {

// [SECTION] Piece sizes (world units). The road is 35.5 wide; the runner moves ~1 unit per
// physics step, so every trigger is at least 2 deep along the road and none is skipped.
constexpr float kGateHeight = 10.0f;
constexpr float kGateDepth = 2.0f;
constexpr float kRewardGateWidth = 10.0f;
constexpr float kRewardPictureSize = 6.0f;
constexpr float kRewardPictureTime = 0.5f;     // seconds between two pictures
constexpr float kRewardSweepTime = 1.6f;       // seconds from one side of the sweep to the other
const glm::vec3 kTrapSize{8.0f, 1.5f, 4.0f};
const glm::vec3 kTrapButtonSize{5.0f, 0.6f, 4.0f};
const glm::vec3 kJumpPadSize{8.0f, 0.8f, 4.0f};
constexpr float kGemSize = 2.5f;
constexpr float kGemHeight = 2.0f;             // above the road
constexpr int kRoadStripes = 6;                 // stripes of road behind the start line (even)
constexpr float kFinishWidth = 44.0f;
constexpr float kFinishHeight = 16.0f;

MaterialPtr Textured(const char* texture) {
    auto m = std::make_shared<Material>();
    m->name = texture;
    m->mainTexture = Assets::GetTexture(texture);
    return m;
}

Ref<MeshRenderer> AddMesh(GameObject& go, MeshKind kind, glm::vec3 size, const MaterialPtr& material) {
    auto mesh = go.AddComponent<MeshRenderer>();
    mesh->mesh = kind;
    mesh->size = size;
    mesh->SetSharedMaterial(material);
    return mesh;
}

void AddTrigger(GameObject& go, glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
    auto box = go.AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    box->center = center;
}

// Puts t on the road: `at` along the path, `x` to its right, `y` above it, turned with the road.
// The template's root is untransformed while it is built, so the path's world space is the
// track's own.
void PlaceOnRoad(Transform& t, const SplinePath& path, TrackSpot spot, float y = 0.0f) {
    const SplineSample s = path.Evaluate(spot.at);
    const glm::vec3 world = s.position + s.right * spot.x + s.up * y;
    t.SetLocalPosition(world);
    t.SetLocalRotation(s.rotation);
}

Ref<GameObject> Group(const char* name, Transform& parent) { return GameObject::Create(name, &parent); }

// [SECTION] Pieces

struct Materials {
    MaterialPtr positive = Textured(art::kGatePositive);
    MaterialPtr negative = Textured(art::kGateNegative);
    MaterialPtr trap = Textured(art::kTrap);
    MaterialPtr trapButton = Textured(art::kTrapButton);
    MaterialPtr jumpPad = Textured(art::kJumpPad);
    MaterialPtr gem = Textured(art::kGem);
    MaterialPtr finish = Textured(art::kFinishBanner);
};

void BuildGateRow(const GateRow& row, int index, Transform& parent, const SplinePath& path, const Materials& mats) {
    auto rowObject = GameObject::Create("GateRow" + std::to_string(index), &parent);
    PlaceOnRoad(rowObject->transform(), path, {row.at, 0.0f});
    for (const GateEntry& entry : row.gates) {
        auto go = GameObject::Create("Gate", rowObject);
        go->transform().SetLocalPosition({entry.x, kGateHeight * 0.5f, 0.0f});
        auto gate = go->AddComponent<Gate>();
        gate->isPositive = entry.value > 0;
        gate->textPoint = std::abs(entry.value);
        AddTrigger(*go, {row.width, kGateHeight, kGateDepth});
        AddMesh(*go, MeshKind::Quad, {row.width, kGateHeight, 1.0f}, gate->isPositive ? mats.positive : mats.negative);
        // The value reads on the gate's face, a little toward the camera
        auto label = GameObject::Create("Label", go);
        label->transform().SetLocalPosition({0.0f, 1.0f, -0.2f});
        auto text = label->AddComponent<TextLabel>();
        text->fontSize = 40.0f;
    }
}

void BuildRewardGate(const RewardGateEntry& entry, Transform& parent, const SplinePath& path, const Materials& mats) {
    // The spot is turned with the road, so the sweep below runs across it
    auto spot = GameObject::Create("GateRewardSpot", &parent);
    PlaceOnRoad(spot->transform(), path, {entry.spot.at, 0.0f});
    auto holder = GameObject::Create("GateReward", spot);
    holder->transform().SetLocalPosition({entry.spot.x - entry.sweep, 0.0f, 0.0f});

    auto gateObject = GameObject::Create("RewardGate", holder);
    gateObject->transform().SetLocalPosition({0.0f, kGateHeight * 0.5f, 0.0f});
    auto gate = gateObject->AddComponent<Gate>();
    gate->isReward = true;
    gate->changeImageTime = kRewardPictureTime;
    for (const char* name : {art::kRewardCard, art::kRewardLevel, art::kRewardAd})
        gate->actualImages.push_back(Assets::GetSprite(name));
    gateObject->AddComponent<Animator>();
    AddTrigger(*gateObject, {kRewardGateWidth, kGateHeight, kGateDepth});
    // A gold gate, so the reward reads apart from the value gates
    auto frame = AddMesh(*gateObject, MeshKind::Quad, {kRewardGateWidth, kGateHeight, 1.0f}, mats.positive);
    frame->material().color = Color{1.0f, 0.82f, 0.3f, 1.0f};

    auto pictureObject = GameObject::Create("Picture", holder);
    pictureObject->transform().SetLocalPosition({0.0f, kGateHeight * 0.5f, -0.2f});
    auto picture = pictureObject->AddComponent<SpriteRenderer>();
    picture->sprite = gate->actualImages.front();
    picture->size = {kRewardPictureSize, kRewardPictureSize};

    // A still gate's picture bobs; a sweeping gate keeps to its sweep (a bob's restore would put
    // the picture back at a world spot the sweep has left)
    if (entry.sweep <= 0) pictureObject->AddComponent<FloatingTweener>()->floatingPower = 0.6f;
    if (entry.sweep > 0)
        Tween::LocalMoveX(holder->transform(), entry.spot.x + entry.sweep, kRewardSweepTime)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
}

void BuildRewardGroup(const RewardGroup& group, Transform& parent, const SplinePath& path, const Materials& mats) {
    auto go = GameObject::Create(group.name, &parent);
    for (const auto& gate : group.gates) BuildRewardGate(gate, go->transform(), path, mats);
    for (const auto& child : group.children) BuildRewardGroup(child, go->transform(), path, mats);
    // Last, so that an inactive group's pieces are built the same way as the others
    if (!group.active) go->SetActive(false);
}

Ref<GameObject> BuildTrap(const TrackSpot& spot, Transform& parent, const SplinePath& path, const Materials& mats) {
    auto go = GameObject::Create("Trap", &parent);
    PlaceOnRoad(go->transform(), path, spot, kTrapSize.y * 0.5f);
    go->AddComponent<Trap>();
    AddTrigger(*go, {kTrapSize.x, kTrapSize.y * 2.0f, kTrapSize.z});
    AddMesh(*go, MeshKind::Box, kTrapSize, mats.trap);
    return go;
}

void BuildTrapButton(const TrackSpot& spot, const Ref<GameObject>& trap, Transform& parent, const SplinePath& path,
                     const Materials& mats) {
    auto go = GameObject::Create("TrapBtn", &parent);
    PlaceOnRoad(go->transform(), path, spot, kTrapButtonSize.y * 0.5f);
    go->AddComponent<TrapBtn>()->Trap = trap;
    AddTrigger(*go, {kTrapButtonSize.x, 4.0f, kTrapButtonSize.z});
    AddMesh(*go, MeshKind::Box, kTrapButtonSize, mats.trapButton);
}

void BuildGem(const TrackSpot& spot, Transform& parent, const SplinePath& path, const Materials& mats) {
    auto go = GameObject::Create("Gem", &parent);
    PlaceOnRoad(go->transform(), path, spot, kGemHeight);
    go->AddComponent<Gem>();
    AddTrigger(*go, glm::vec3(kGemSize + 0.5f));
    auto mesh = GameObject::Create("GemMesh", go);
    AddMesh(*mesh, MeshKind::Quad, {kGemSize, kGemSize, 1.0f}, mats.gem);
    // The picture bobs; the trigger on the gem stays put
    mesh->AddComponent<FloatingTweener>()->floatingPower = 0.4f;
}

void BuildJumpPad(const TrackSpot& spot, Transform& parent, const SplinePath& path, const Materials& mats) {
    auto holder = GameObject::Create("JumpPad", &parent);
    PlaceOnRoad(holder->transform(), path, spot);
    holder->AddComponent<Animator>()->AddBool("Jump");
    auto pad = GameObject::Create("Jump", holder);
    pad->transform().SetLocalPosition({0.0f, kJumpPadSize.y * 0.5f, 0.0f});
    pad->AddComponent<Jump>();
    AddTrigger(*pad, {kJumpPadSize.x, 4.0f, kJumpPadSize.z});
    AddMesh(*pad, MeshKind::Box, kJumpPadSize, mats.jumpPad);
    // The pad springs up while its "Jump" is on
    auto spring = pad->AddComponent<PressDriver>();
    spring->parameter = "Jump";
    spring->direction = {0.0f, 1.0f, 0.0f};
    spring->amplitude = 0.6f;
}

void BuildFinish(float at, Transform& parent, const SplinePath& path, const Materials& mats) {
    auto go = GameObject::Create("FinishLine", &parent);
    PlaceOnRoad(go->transform(), path, {at, 0.0f});
    AddTrigger(*go, {kFinishWidth, kFinishHeight, kGateDepth}, {0.0f, kFinishHeight * 0.5f, 0.0f});
    auto banner = GameObject::Create("Banner", go);
    banner->transform().SetLocalPosition({0.0f, kFinishHeight, 0.0f});
    AddMesh(*banner, MeshKind::Quad, {kFinishWidth, 4.0f, 1.0f}, mats.finish);
    game::AttachFinishLine(go);
    go->GetComponent<Final>()->lineDistance = at;
}

// The road runs on behind the start line, straight back along the first stretch, so the stage's
// first frame shows the road down to the bottom of the screen instead of its cut end under the
// card. Whole stripes long, so the stripes run on unbroken into the track's own.
void BuildRoadBehindStart(const TrackContent& track, const PathRibbon& road, Transform& root) {
    if (track.path.size() < 2) return;
    const glm::vec3 start = track.path[0];
    const glm::vec3 along = track.path[1] - start;
    if (glm::length(along) <= 0.0f) return;
    auto go = GameObject::Create("RoadBehindStart", &root);
    go->AddComponent<SplinePath>()->SetPoints(
        {start - glm::normalize(along) * (kRoadStripes * road.stripeLength), start}, SplineType::Linear);
    auto apron = go->AddComponent<PathRibbon>();
    apron->width = road.width;
    apron->stripeLength = road.stripeLength;
    apron->edgeWidth = road.edgeWidth;
}

Ref<GameObject> BuildTrack(const TrackContent& track, const std::string& name) {
    auto root = GameObject::Create(name);
    auto path = root->AddComponent<SplinePath>();
    path->SetPoints(track.path);
    // The road: as wide as the runner's steering range plus the card's own width
    auto road = root->AddComponent<PathRibbon>();
    road->width = kTrackRightBound - kTrackLeftBound + 4.0f;
    road->stripeLength = 12.0f;
    road->edgeWidth = 1.0f;
    Transform& t = root->transform();
    BuildRoadBehindStart(track, *road, t);
    const Materials mats;

    auto gates = Group("Gates", t);
    for (size_t i = 0; i < track.gateRows.size(); ++i)
        BuildGateRow(track.gateRows[i], static_cast<int>(i), gates->transform(), *path, mats);
    for (const auto& group : track.rewardGates) BuildRewardGroup(group, t, *path, mats);
    auto traps = Group("Traps", t);
    for (const auto& entry : track.traps) {
        auto trap = BuildTrap(entry.spot, traps->transform(), *path, mats);
        if (entry.button) BuildTrapButton(*entry.button, trap, traps->transform(), *path, mats);
    }
    auto gems = Group("Gems", t);
    for (const auto& spot : track.gems) BuildGem(spot, gems->transform(), *path, mats);
    auto pads = Group("JumpPads", t);
    for (const auto& spot : track.jumpPads) BuildJumpPad(spot, pads->transform(), *path, mats);
    BuildFinish(track.finish, t, *path, mats);
    return root;
}

} // namespace

Prefab TrackPrefab(const TrackContent& track, const std::string& name) {
    auto content = std::make_shared<const TrackContent>(track);
    return Prefab{name, [content, name] { return BuildTrack(*content, name); }};
}

namespace {
struct Loaded {
    bool tried = false;
    std::vector<Prefab> templates;
};
Loaded& Templates() {
    static Loaded loaded;
    return loaded;
}
} // namespace

bool LoadTrackTemplates(const std::string& dir) {
    Loaded& loaded = Templates();
    loaded.tried = true;
    loaded.templates.clear();
    return LoadTrackPrefabs(loaded.templates, dir);
}

const std::vector<Prefab>& TrackTemplates() {
    if (!Templates().tried) LoadTrackTemplates();
    return Templates().templates;
}

bool LoadTrackPrefabs(std::vector<Prefab>& out, const std::string& dir) {
    std::vector<TrackContent> tracks;
    if (!LoadTracks(dir, tracks)) return false;
    out.clear();
    for (size_t i = 0; i < tracks.size(); ++i) out.push_back(TrackPrefab(tracks[i], "Track" + std::to_string(i)));
    return true;
}

} // namespace velmoro
