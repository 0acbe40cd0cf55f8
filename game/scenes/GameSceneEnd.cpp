#include "game/scenes/GameSceneEnd.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorDrivers.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SpriteRenderer.h"
#include "game/art/ArtNames.h"
#include "engine/ui/Ui.h"
#include "game/ads/BannerArea.h"
#include "game/collection/CardPackPanel.h"
#include "game/collection/GachaScript.h"
#include "game/content/Strings.h"
#include "game/core/Feel.h"
#include "game/core/CardArt.h"
#include "game/run/EndingUI.h"
#include "game/run/Final.h"
#include "game/run/GameManager.h"
#include "game/run/RunFeedback.h"
#include "game/run/Nothanks.h"
#include "game/run/RunnerLayout.h"
#include "game/run/UIManager.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/UiBuild.h"
#include "game/util/PulsingTweener.h"

namespace velmoro::game {

namespace {

using namespace game::ui;

// [SECTION] Result panels

// The picture of the stage character with its frame over it, at 2.5 times the card size
struct CardView {
    Ref<GameObject> picture, frame;
};

CardView BuildCardView(Transform& parent, glm::vec2 pos) {
    const glm::vec2 size{CardArt::kWidth * 2.5f, CardArt::kHeight * 2.5f};
    // The picture sits inside the frame's rounded border, so no square corner shows past it
    auto picture = RawPicture("rewardImg", parent, pos, size * 0.9f);
    auto frame = RawPicture("frameImg", parent, pos, size);
    frame->SetEnabled(false);   // until the panel sets its frame
    return {ObjectOf(picture), ObjectOf(frame)};
}

// The level the card really reached, beside its picture: a caption, a badge and three stars
void BuildReachedLevel(EndingUI& ending, Transform& panel, glm::vec2 pos) {
    auto column = Element("ReachedLevel", panel, pos, {260, 320});
    Transform& c = column->transform();
    Label("Caption", c, {0, 120}, {260, 60}, Text("result.your_card"), 36);
    auto badge = Picture("Badge", c, {0, 20}, {220, 110}, art::kButtonBlue);
    badge->raycastTarget = false;
    ending.reachedLevel = Label("Level", badge->transform(), {0, 0}, {0, 0}, "", 60, kStretch);
    for (int i = 0; i < 3; ++i) {
        auto star = Picture("Star" + std::to_string(i + 1), c, {-76.0f + 76.0f * i, -100}, {70, 70}, art::kIconStar);
        star->raycastTarget = false;
        ending.reachedStars.push_back(star);
    }
}

// Fills one of the panels the heads-up display reserved, on the result canvas. `next` is what
// continue and no-thanks lead to: the card pack progress panel.
Ref<EndingUI> BuildResultPanel(const Ref<GameObject>& panel, Transform& canvas, const std::string& title,
                               bool isComplete, const Ref<GameObject>& next, const Ref<GameObject>& hud) {
    panel->transform().SetParent(&canvas, false);
    panel->GetComponent<Image>()->sprite = nullptr;   // a plain dim over the whole screen
    Transform& p = panel->transform();
    Label("Title", p, {0, 735}, {960, 130}, title, 96);
    CardView card = BuildCardView(p, {-110, 330});
    auto ending = panel->AddComponent<EndingUI>();
    BuildReachedLevel(*ending, p, {330, 400});
    Label("Booked", p, {0, -50}, {960, 80}, Text("result.booked"), 40);

    auto epic = TextButton("EpicCardButton", p, {0, -200}, {640, 150}, art::kButtonYellow, Text("result.epic"), 48);
    epic->onClick.AddPersistentListener(ending.get(), &EndingUI::RequestEpicCard);
    auto proceed = TextButton("ContinueButton", p, {0, -380}, {520, 140}, art::kButtonGreen, Text("result.continue"), 48);
    // It declines the full card and goes on; it stands clear of the banner and of the heads-up
    // display's bottom row, which shows dimmed under the panel, by more than a finger's margin
    const float noThanksBottom = BannerHeight() + kHudBottomRowGap + kHudBottomRowHeight + 50;
    auto noThanks = TextButton("NoThanksButton", p, {0, noThanksBottom}, {460, 100}, art::kButtonGrey, Text("result.no_thanks"), 44,
                               kBottom);
    // Continue and no-thanks both lead on to the card pack progress, over the heads-up display
    for (const auto& button : {proceed, noThanks}) {
        button->onClick.AddPersistentListener([panel, next, hud] {
            if (panel) panel->SetActive(false);
            if (hud) hud->SetActive(true);
            if (next) next->SetActive(true);
        });
    }

    ending->rewardImg = card.picture;
    ending->frameImg = card.frame;
    ending->noThanksBtn = ObjectOf(noThanks);
    ending->isComplete = isComplete;
    return ending;
}

// [SECTION] Card pack progress

// Its next button is bound by the caller, once the result panels exist
Ref<CardPackPanel> BuildProgressPanel(Transform& hud, const Ref<GameObject>& gacha) {
    auto panel = ObjectOf(Panel("CardPackPanel", hud, Color{0, 0, 0, 0.7f}));
    Transform& p = panel->transform();

    Label("Title", p, {0, 520}, {960, 120}, Text("progress.title"), 88);
    Picture("PackIcon", p, {0, 180}, {CardArt::kWidth * 1.6f, CardArt::kHeight * 1.6f}, art::kCardBack)
        ->raycastTarget = false;

    // The bar shows through a dark cover that retreats to the right as the progress grows
    auto bar = Picture("Bar", p, {0, -150}, {820, 64}, "", Color{1.0f, 0.78f, 0.25f, 1.0f});
    bar->raycastTarget = false;
    auto cover = Picture("ProgressImage", bar->transform(), {0, 0}, {0, 0}, "", Color{0.16f, 0.14f, 0.22f, 1.0f}, kStretch);
    cover->type = ImageType::Filled;
    cover->fillMethod = FillMethod::Horizontal;
    cover->fillOrigin = 1;
    cover->raycastTarget = false;
    auto text = Label("percentagetxt", p, {0, -250}, {400, 90}, "0%", 60);
    Label("Hint", p, {0, -340}, {960, 80}, Text("progress.hint"), 40);

    auto next = TextButton("NextButton", p, {0, -560}, {520, 140}, art::kButtonGreen, Text("progress.next"), 48);

    auto progress = panel->AddComponent<CardPackPanel>();
    progress->ProgressImage = ObjectOf(cover);
    progress->NextBtn = ObjectOf(next);
    progress->GatchaCanvas = gacha;
    progress->percentagetxt = text;
    panel->SetActive(false);
    return progress;
}

// [SECTION] The card pack template

// Where the pack is opened: far below the track, which is hidden meanwhile
const glm::vec3 kPackSpot{0.0f, -400.0f, 0.0f};
constexpr float kCameraDistance = 20.0f;
const glm::vec3 kCardSize{3.84f, 5.12f, 1.0f};
// A pack card's rim reaches this far beyond the card; its shadow lies this far right and down, and
// is drawn this far in under the rim
constexpr float kRimMargin = 0.15f;
constexpr glm::vec2 kShadowOffset{0.25f, -0.25f};
constexpr float kShadowUnder = 0.15f;

Ref<MeshRenderer> Quad(const std::string& name, Transform& parent, glm::vec3 pos, glm::vec3 size, const char* texture) {
    auto go = GameObject::Create(name, &parent);
    go->transform().SetLocalPosition(pos);
    auto mesh = go->AddComponent<MeshRenderer>();
    mesh->size = size;
    if (texture) mesh->material().mainTexture = Assets::GetTexture(texture, CardArt::kWidth, CardArt::kHeight);
    return mesh;
}

Ref<PoseDriver> Pose(GameObject& go, const Ref<Animator>& animator, const char* parameter, glm::vec3 position,
                     glm::vec3 euler = glm::vec3(0.0f), float scale = 1.0f, float speed = 2.0f) {
    auto pose = go.AddComponent<PoseDriver>();
    pose->animator = animator;
    pose->parameter = parameter;
    pose->position = position;
    pose->eulerAngles = euler;
    pose->scale = scale;
    pose->speed = speed;
    return pose;
}

// One card of the pack: 0 face, 1 back, 2 shadow, 3 glow, 4 edge, 5 rim, 6 frame. The cards
// wait behind the wrapper, the first nearest
Ref<GameObject> BuildSlot(int index, Transform& slots) {
    auto slot = GameObject::Create("Slot" + std::to_string(index + 1), &slots);
    slot->transform().SetLocalPosition({0.0f, 0.0f, 1.0f + 0.1f * static_cast<float>(index)});
    Transform& s = slot->transform();
    Quad("Face", s, {0, 0, 0}, kCardSize, nullptr);
    auto back = Quad("Back", s, {0, 0, 0.02f}, kCardSize, art::kCardBack);
    back->transform().SetLocalEulerAngles({0, 180, 0});
    // The card's shadow, a little right of and below it, shows only as a thin L beyond the rim (an
    // opaque plate drawn over it): two strips reaching well under the rim, so no tilt opens a gap,
    // blend instead of a whole card's pixels
    auto shadow = GameObject::Create("Shadow", &s);
    shadow->transform().SetLocalPosition({kShadowOffset.x, kShadowOffset.y, 0.08f});
    const glm::vec2 half(kCardSize.x * 0.5f, kCardSize.y * 0.5f);
    const float right = half.x + kRimMargin - kShadowOffset.x - kShadowUnder;    // the rim's edge, less
    const float bottom = -half.y - kRimMargin - kShadowOffset.y + kShadowUnder;  // the rim's edge, plus
    for (auto strip : {Quad("Right", shadow->transform(), {(right + half.x) * 0.5f, (bottom + half.y) * 0.5f, 0},
                            {half.x - right, half.y - bottom, 1}, nullptr),
                       Quad("Below", shadow->transform(), {0, (bottom - half.y) * 0.5f, 0}, {kCardSize.x, bottom + half.y, 1},
                            nullptr)})
        strip->material().color = Color{0, 0, 0, 0.25f};
    auto glowObject = GameObject::Create("Glow", &s);
    glowObject->transform().SetLocalPosition({0, 0, 0.1f});
    auto glow = glowObject->AddComponent<SpriteRenderer>();
    glow->sprite = Assets::GetSprite(art::kIconStar);
    glow->size = {6.5f, 6.5f};
    glow->color = Color{1.0f, 0.95f, 0.7f, 0.3f};
    auto edge = GameObject::Create("Edge", &s)->AddComponent<MeshRenderer>();
    edge->mesh = MeshKind::Box;
    edge->size = {kCardSize.x, kCardSize.y, 0.01f};
    edge->transform().SetLocalPosition({0, 0, 0.01f});
    edge->material().color = Color{0.95f, 0.92f, 0.85f, 1.0f};
    auto rim = Quad("Rim", s, {0, 0, 0.05f}, kCardSize + glm::vec3(2 * kRimMargin, 2 * kRimMargin, 0.0f), nullptr);
    rim->material().color = Color{1.0f, 0.85f, 0.35f, 1.0f};
    auto frameObject = GameObject::Create("Frame", &s);
    frameObject->transform().SetLocalPosition({0, 0, -0.02f});
    auto frame = frameObject->AddComponent<SpriteRenderer>();
    frame->size = {kCardSize.x, kCardSize.y};
    frame->sortingOrder = 1;
    frame->SetEnabled(false);
    return slot;
}

// The pack: 0 wrapper, 1 glow, 2 ribbon, 3 the cards (0 deck, 1 deck shadow, 2..4 the slots).
// "Open" lifts the wrapper away and brings the first card forward; "Appear2" sends it left and
// brings the second, "Appear3" sends that one right and brings the third, so all three end in
// view.
Ref<GameObject> BuildCardPack() {
    auto root = GameObject::Create("CardPack");
    auto animator = root->AddComponent<Animator>();
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    for (const char* parameter : {"Open", "Appear2", "Appear3"}) animator->AddBool(parameter);
    Transform& r = root->transform();

    auto wrapper = GameObject::Create("Wrapper", &r);
    auto foil = wrapper->AddComponent<MeshRenderer>();
    foil->mesh = MeshKind::Box;
    foil->size = {kCardSize.x + 0.6f, kCardSize.y + 0.8f, 1.2f};
    foil->material().mainTexture = Assets::GetTexture(art::kCardBack, CardArt::kWidth, CardArt::kHeight);
    foil->material().color = Color{0.75f, 0.55f, 1.0f, 1.0f};
    Pose(*wrapper, animator, "Open", {0, 14, 0}, {0, 0, 30}, 0.6f, 1.2f);
    auto haloObject = GameObject::Create("Glow", &r);
    haloObject->transform().SetLocalPosition({0, 0, 3.0f});
    auto halo = haloObject->AddComponent<SpriteRenderer>();
    halo->sprite = Assets::GetSprite(art::kIconStar);
    halo->size = {11, 11};
    halo->color = Color{1.0f, 0.85f, 0.4f, 0.45f};
    auto ribbon = Quad("Ribbon", r, {0, 0, -0.65f}, {kCardSize.x + 0.6f, 0.6f, 1}, nullptr);
    ribbon->material().color = Color{1.0f, 0.8f, 0.25f, 1.0f};
    Pose(ribbon->gameObject(), animator, "Open", {0, 14, 0}, {0, 0, -30}, 0.6f, 1.2f);

    auto slots = GameObject::Create("Cards", &r);
    Transform& s = slots->transform();
    Quad("Deck", s, {0, 0, 1.5f}, kCardSize, art::kCardBack)->transform().SetLocalEulerAngles({0, 180, 0});
    Quad("DeckShadow", s, {0.3f, -0.3f, 1.55f}, kCardSize, nullptr)->material().color = Color{0, 0, 0, 0.3f};
    auto first = BuildSlot(0, s);
    auto second = BuildSlot(1, s);
    auto third = BuildSlot(2, s);
    const glm::vec3 forward{0.0f, 0.4f, -3.0f};
    Pose(*first, animator, "Open", forward, {0, 0, 0}, 1.15f);
    Pose(*first, animator, "Appear2", {-5.2f, -0.4f, 0.6f}, {0, 0, 8}, 0.8f);
    Pose(*second, animator, "Appear2", forward - glm::vec3(0, 0, 0.1f), {0, 0, 0}, 1.15f);
    Pose(*second, animator, "Appear3", {5.2f, -0.4f, 0.7f}, {0, 0, -8}, 0.8f);
    Pose(*third, animator, "Appear3", forward - glm::vec3(0, 0, 0.2f), {0, 0, 0}, 1.15f);
    return root;
}

// [SECTION] The card pack screen

Ref<GachaScript> BuildCardPackScreen(UIManager& ui, const Ref<EndingUI>& ending) {
    const Ref<GameObject>& gacha = ui.GachaCanvas;
    Transform& g = gacha->transform();
    auto script = gacha->AddComponent<GachaScript>();

    auto open = TextButton("OpenButton", g, {0, -700}, {520, 150}, art::kButtonGreen, Text("pack.open"), 48);
    open->onClick.AddPersistentListener(script.get(), &GachaScript::ClickOpenCardPack);
    auto claim = TextButton("ClaimButton", g, {0, -700}, {520, 150}, art::kButtonGreen, Text("pack.claim"), 48);
    claim->onClick.AddPersistentListener(script.get(), &GachaScript::ClickClaim);
    open->gameObject().SetActive(false);
    claim->gameObject().SetActive(false);
    // While the next card is on its way the claim button's place says so: a grey plate that pulses
    auto wait = Picture("ClaimWait", g, {0, -700}, {520, 150}, art::kButtonGrey);
    wait->raycastTarget = false;
    Label("Label", wait->transform(), {0, 0}, {0, 0}, Text("pack.wait"), 48, kStretch);
    auto pulse = wait->gameObject().AddComponent<PulsingTweener>();
    pulse->pulsingPower = 1.05f;
    pulse->Duration = 0.5f;
    wait->gameObject().SetActive(false);
    script->claimWait = ObjectOf(wait);

    // The offer of another pack, over the screen; its decline button is held back 2 s
    const Ref<GameObject>& reward = ui.RewardPanel;
    reward->transform().SetParent(&g, false);
    reward->GetComponent<Image>()->sprite = nullptr;
    Transform& rp = reward->transform();
    Label("Title", rp, {0, 420}, {960, 120}, Text("pack.more_title"), 88);
    Label("Text", rp, {0, 260}, {900, 120}, Text("pack.more_text"), 44);
    auto watch = TextButton("WatchAdButton", rp, {0, -120}, {640, 160}, art::kButtonYellow, Text("pack.watch_ad"), 48);
    watch->onClick.AddPersistentListener(script.get(), &GachaScript::GetReward);
    auto decline = TextButton("NothanksBtn", rp, {0, -360}, {360, 100}, art::kButtonGrey, Text("common.no_thanks"), 48);
    decline->onClick.AddPersistentListener([ending] {
        if (ending) ending->Continue();
    });
    reward->AddComponent<Nothanks>()->NothanksBtn = ObjectOf(decline);

    auto camPos = GameObject::Create("GachaCamPos");
    camPos->transform().SetPosition(kPackSpot - glm::vec3(0.0f, 0.0f, kCameraDistance));
    auto spawnPos = GameObject::Create("CardPackSpawnPos");
    spawnPos->transform().SetPosition(kPackSpot);

    script->CardPack = Prefab{"CardPack", BuildCardPack};
    script->CardPackSpawnPos = spawnPos;
    script->openBtn = ObjectOf(open);
    script->claimBtn = ObjectOf(claim);
    script->RewardPanel = reward;
    script->CamPos = camPos;
    for (const auto& character : CardsContent().players) script->characterNames.push_back(character.name);

    // What the reveal shows of the card in front: its character, its level and whether it is new
    auto info = Element("RevealInfo", g, {0, 560}, {900, 300});
    Transform& i = info->transform();
    auto counterPlate = Picture("CounterPlate", i, {0, 110}, {220, 84}, art::kButtonBlue);
    script->revealCounter = Label("Counter", counterPlate->transform(), {0, 0}, {220, 84}, "", 48);
    script->revealName = Label("Name", i, {0, 10}, {900, 110}, "", 84);
    for (int k = 0; k < 3; ++k)
        script->revealStars.push_back(Picture("Star" + std::to_string(k + 1), i, {-80.0f + 80.0f * k, -80}, {72, 72}, art::kIconStar));
    auto badge = Picture("NewBadge", g, {250, 300}, {200, 90}, art::kButtonRed);
    Label("Text", badge->transform(), {0, 0}, {200, 90}, Text("pack.new"), 52);
    script->newBadge = ObjectOf(badge);
    script->revealInfo = ObjectOf(info);
    info->gameObject().SetActive(false);
    badge->gameObject().SetActive(false);
    return script;
}

// [SECTION] The runner at the finish

// The card rises, leans back and grows a little while "Final" is on
void AddFinishPose(GameManager& gm) {
    if (!gm.player) return;
    Transform& body = runner::Body(*gm.player);
    Pose(body.gameObject(), gm.player->anim, "Final", {0, 2.0f, 0}, {-12, 0, 6}, 1.2f, 3.0f);
}

} // namespace

void BuildStageEnd(UIManager& ui, GameManager& gm) {
    auto endingCanvas = RootCanvas("EndingCanvas", 5);
    Transform& hud = ui.canvas->transform();
    // The result panels sit on their own canvas, so hiding and showing the heads-up display (the
    // epic card's ad, Continue) never shows them again, which would book the stage's cards twice.
    // The progress panel sits on the display, which the card pack screen puts away.
    auto progress = BuildProgressPanel(hud, ui.GachaCanvas);
    Ref<GameObject> progressPanel(progress->gameObject());
    auto ending = BuildResultPanel(ui.EngindUI, endingCanvas->transform(), Text("result.complete"), true, progressPanel, ui.canvas);
    BuildResultPanel(ui.EndingUITwo, endingCanvas->transform(), Text("result.clear"), false, progressPanel, ui.canvas);
    BuildCardPackScreen(ui, ending);

    // Every way on from the packs leads through the EngindUI panel's Continue
    auto next = progress->NextBtn->GetComponent<Button>();
    next->onClick.AddPersistentListener([progressPanel, ending] {
        if (progressPanel) progressPanel->SetActive(false);
        if (ending) ending->Continue();
    });

    auto packButtonPanel = ui.CardPackButtonPannel->AddComponent<CardPackButtonPanel>();
    packButtonPanel->GatchaCanvas = ui.GachaCanvas;
    ui.CardPackButton->GetComponent<Button>()->onClick.AddPersistentListener(&gm, &GameManager::CardPackButton);
    AddFinishPose(gm);
    AddClickSounds(*endingCanvas);
    AddClickSounds(*ui.GachaCanvas);
}

void AddClickSounds(GameObject& root) {
    for (auto& button : root.GetComponentsInChildren<Button>(true))
        button->onClick.AddPersistentListener([] { Feel::PlaySound(art::kSoundClick); });
}

// [SECTION] The finish line

namespace {

Ref<ParticleSystem> Confetti(const std::string& name, Transform& parent, glm::vec3 pos) {
    auto go = GameObject::Create(name, &parent);
    go->transform().SetLocalPosition(pos);
    auto ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    ps->looping = false;
    ps->useUnscaledTime = true;   // the finish plays out in real time
    ps->duration = 3.0f;
    ps->startLifetime = 2.5f;
    ps->startSpeed = 14.0f;
    ps->startSize = 0.5f;
    ps->coneAngle = 30.0f;
    ps->gravityModifier = 0.6f;
    ps->colorChoices = {Color{1.0f, 0.3f, 0.35f, 1}, Color{1.0f, 0.85f, 0.2f, 1}, Color{0.3f, 0.8f, 1.0f, 1},
                        Color{0.5f, 1.0f, 0.45f, 1}, Color{0.9f, 0.5f, 1.0f, 1}};
    ps->emission.rateOverTime = 40;
    ps->emission.bursts = {{0.0f, 60}};
    auto look = go->AddComponent<ParticleLook>();
    look->particles = ps;
    look->picture = Assets::GetSprite(art::kFxSparkle);
    look->sizeScale = 2.2f;
    go->SetActive(false);
    return ps;
}

} // namespace

void AttachFinishLine(const Ref<GameObject>& finishLine) {
    Transform& line = finishLine->transform();
    auto final = finishLine->AddComponent<Final>();
    // Beyond the line, facing on down the road; the camera a little behind and above, closer
    // than while running, looking down at the card
    auto playerPos = GameObject::Create("PlayerPos", &line);
    playerPos->transform().SetLocalPosition({0.0f, 0.0f, 12.0f});
    auto cameraPos = GameObject::Create("CameraPos", &line);
    cameraPos->transform().SetLocalPosition({0.0f, 9.0f, -6.0f});
    cameraPos->transform().SetLocalEulerAngles({16.0f, 0.0f, 0.0f});

    int i = 0;
    // On either side of the card's pose, shooting up past it
    for (glm::vec3 pos : {glm::vec3{-9, 0, 10}, glm::vec3{9, 0, 10}, glm::vec3{-16, 0, 20}, glm::vec3{16, 0, 20}})
        final->confetties.push_back(Confetti("Confetti" + std::to_string(++i), line, pos));
    final->camerapos = Ref<Transform>(cameraPos->transform());
    final->playerpos = Ref<Transform>(playerPos->transform());
}

} // namespace velmoro::game
