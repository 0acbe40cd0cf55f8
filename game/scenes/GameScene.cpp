#include "game/scenes/GameScene.h"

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
#include "engine/ui/Ui.h"
#include "game/core/CardArt.h"
#include "game/core/CardManager.h"
#include "game/run/BackgroundScroll.h"
#include "game/run/GameManager.h"
#include "game/run/MapSpawner.h"
#include "game/run/Player.h"
#include "game/run/StageText.h"
#include "game/run/UIManager.h"
#include "game/scenes/CollectionPanels.h"
#include "game/scenes/GameSceneEnd.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/Tracks.h"
#include "game/services/ReviewPanel.h"

namespace velmoro::game {

namespace {

// [SECTION] UI helpers (canvas units: the 1080×1920 reference screen)

struct Anchor {
    glm::vec2 min, max, pivot;
};
constexpr Anchor kTopLeft{{0, 1}, {0, 1}, {0, 1}};
constexpr Anchor kTopRight{{1, 1}, {1, 1}, {1, 1}};
constexpr Anchor kBottom{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
constexpr Anchor kCentre{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
constexpr Anchor kStretch{{0, 0}, {1, 1}, {0.5f, 0.5f}};

Ref<GameObject> Element(const std::string& name, Transform& parent, Anchor anchor, glm::vec2 pos, glm::vec2 size) {
    auto go = GameObject::Create(name, &parent);
    auto rect = go->AddComponent<RectTransform>();
    rect->SetAnchors(anchor.min, anchor.max);
    rect->SetPivot(anchor.pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(pos);
    return go;
}

Ref<Image> Picture(const std::string& name, Transform& parent, Anchor anchor, glm::vec2 pos, glm::vec2 size,
                   const std::string& sprite) {
    auto image = Element(name, parent, anchor, pos, size)->AddComponent<Image>();
    image->sprite = Assets::GetSprite(sprite);
    return image;
}

Ref<TextLabel> Label(const std::string& name, Transform& parent, Anchor anchor, glm::vec2 pos, glm::vec2 size,
                     const std::string& text, float fontSize) {
    auto label = Element(name, parent, anchor, pos, size)->AddComponent<TextLabel>();
    label->text = text;
    label->fontSize = fontSize;
    label->raycastTarget = false;
    return label;
}

// A plate with a caption; the caller binds its action
Ref<Button> MakeButton(const std::string& name, Transform& parent, Anchor anchor, glm::vec2 pos, glm::vec2 size,
                       const std::string& plate, const std::string& caption) {
    auto image = Picture(name, parent, anchor, pos, size, plate);
    auto button = image->gameObject().AddComponent<Button>();
    button->targetGraphic = image;
    Label("Label", image->transform(), kStretch, {0, 0}, {0, 0}, caption, 44);
    return button;
}

// A full-screen panel that blocks the stage behind it
Ref<GameObject> Panel(const std::string& name, Transform& parent, bool active) {
    auto image = Picture(name, parent, kStretch, {0, 0}, {0, 0}, art::kButtonGrey);
    image->color = Color{0, 0, 0, 0.6f};
    image->gameObject().SetActive(active);
    return Ref<GameObject>(image->gameObject());
}

// A tutorial card over the stage; a tap anywhere puts it away
Ref<GameObject> Tutorial(const std::string& name, Transform& parent, const std::string& text) {
    auto panel = Panel(name, parent, false);
    Picture("Hint", panel->transform(), kCentre, {0, 220}, {260, 260}, art::kHintHand);
    Label("Text", panel->transform(), kCentre, {0, -80}, {860, 300}, text, 52);
    Label("TapToClose", panel->transform(), kCentre, {0, -360}, {860, 80}, "Tap to continue", 36);
    auto closer = panel->AddComponent<Button>();
    closer->onClick.AddPersistentListener([panel] {
        if (panel) panel->SetActive(false);
    });
    return panel;
}

// [SECTION] The runner

struct Runner {
    Ref<Player> player;
    Ref<GameObject> camera;
};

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

// Runner object (Player, animator, audio, follower) → 0 camera, 1 body (tag "Player", trigger)
// → body's 0..2 particles, 3 card back, 4 card face (world canvas) → 0 picture, 1 frame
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

    auto camera = GameObject::Create("Main Camera", root);
    camera->tag = "MainCamera";
    camera->transform().SetLocalPosition({0, 14, -20});
    camera->transform().SetLocalEulerAngles({28, 0, 0});
    camera->AddComponent<Camera>();

    auto body = GameObject::Create("Body", root);
    body->tag = "Player";
    body->transform().SetLocalPosition({0, 3, 0});
    auto trigger = body->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {3.84f, 5.12f, 1.0f};
    auto pulse = body->AddComponent<PulseDriver>();
    pulse->animator = anim;
    pulse->parameter = "Evolution";

    player->evoParticle = Particles("EvoParticle", body->transform(), Color{1.0f, 0.85f, 0.2f, 1}, false);
    player->badParticle = Particles("BadParticle", body->transform(), Color{0.55f, 0.2f, 0.8f, 1}, true);
    player->goodParticle = Particles("GoodParticle", body->transform(), Color{0.3f, 0.9f, 0.5f, 1}, true);

    auto back = GameObject::Create("CardBack", body);
    back->transform().SetLocalPosition({0, 0, 0.02f});
    auto backMesh = back->AddComponent<MeshRenderer>();
    backMesh->size = {3.84f, 5.12f, 1.0f};
    backMesh->material().mainTexture = Assets::GetTexture(art::kCardBack, CardArt::kWidth, CardArt::kHeight);

    // The face is the card picture at 1/50 scale: 192×256 canvas units make 3.84×5.12 world units
    auto face = GameObject::Create("CardFace", body);
    face->transform().SetLocalScale(glm::vec3(0.02f));
    auto faceRect = face->AddComponent<RectTransform>();
    faceRect->SetSizeDelta({CardArt::kWidth, CardArt::kHeight});
    face->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    for (const char* part : {"Picture", "Frame"}) {
        auto image = Element(part, face->transform(), kStretch, {0, 0}, {0, 0})->AddComponent<RawImage>();
        image->raycastTarget = false;
    }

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

// [SECTION] The heads-up display

void BuildHud(UIManager& ui, GameManager& gm) {
    auto hud = GameObject::Create("HUD");
    hud->AddComponent<RectTransform>();
    hud->AddComponent<Canvas>()->sortingOrder = 0;
    Transform& h = hud->transform();

    // Gem counter: its child 0's child 1 is the count that RefreshGemCount writes
    auto counter = Element("gemCounter", h, kTopRight, {-30, -30}, {320, 110});
    auto plate = Picture("Plate", counter->transform(), kStretch, {0, 0}, {0, 0}, art::kButtonBlue);
    Picture("Icon", plate->transform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {14, 0}, {84, 84}, art::kIconGem);
    Label("Count", plate->transform(), kStretch, {40, 0}, {-100, 0}, "0", 56);

    // The stage label: "Stage 1" on the first stage
    Label("StageText", h, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}}, {0, -40}, {420, 100}, "", 64)->gameObject()
        .AddComponent<StageText>();

    auto collection = MakeButton("CollectionButton", h, kTopLeft, {30, -30}, {220, 110}, art::kButtonYellow, "Book");
    auto epic = MakeButton("EpicCollectionButton", h, kTopLeft, {30, -160}, {220, 110}, art::kButtonYellow, "Epic");
    auto cardPack = MakeButton("CardPackButton", h, kTopLeft, {30, -290}, {220, 110}, art::kButtonGreen, "Pack");
    auto trade = MakeButton("TradeButton", h, kBottom, {-260, 60}, {300, 130}, art::kButtonGreen, "Trade");
    trade->onClick.AddPersistentListener(&ui, &UIManager::StartTrade);
    auto merge = MakeButton("favorBtn", h, kBottom, {260, 60}, {300, 130}, art::kButtonRed, "Merge");
    merge->onClick.AddPersistentListener(&gm, &GameManager::GoToMerge);

    auto tutoOne = Tutorial("TutoOneUI", h,
                            "Drag to steer your card.\nGates raise its level; after the finish, "
                            "trade your cards for new ones.");
    auto tutoTwo = Tutorial("tutoTwoUI", h,
                            "Nice trade! Every card you win joins your book.\nKeep running to collect them all.");

    // The rating prompt, offered once at stage 2
    auto reviewPanel = Panel("ReviewPanel", h, false);
    Label("Text", reviewPanel->transform(), kCentre, {0, 160}, {860, 200}, "Enjoying the game?\nRate us in the store!", 52);
    auto yes = MakeButton("YesButton", reviewPanel->transform(), kCentre, {-200, -120}, {320, 130}, art::kButtonGreen, "Sure");
    auto no = MakeButton("NoButton", reviewPanel->transform(), kCentre, {200, -120}, {320, 130}, art::kButtonGrey, "Not now");
    auto review = reviewPanel->AddComponent<ReviewPanel>();
    review->yesBtn = yes;
    review->noBtn = no;

    // Panels whose screens come with the stage result, the card packs and the trade; they start hidden
    auto ending = Panel("EngindUI", h, false);
    auto endingTwo = Panel("EndingUITwo", h, false);
    auto rewardPanel = Panel("RewardPanel", h, false);
    auto cardPackPanel = Panel("CardPackButtonPannel", h, false);
    auto tradeEnding = Panel("tradeEndingUI", h, false);

    auto gacha = GameObject::Create("GachaCanvas");
    gacha->AddComponent<RectTransform>();
    gacha->AddComponent<Canvas>()->sortingOrder = 10;
    gacha->SetActive(false);

    // The display shows once the stage is set up (end of the first frame)
    hud->SetActive(false);

    ui.TutoOneUI = tutoOne;
    ui.CollectionButton = Ref<GameObject>(collection->gameObject());
    ui.EpicCollectionButton = Ref<GameObject>(epic->gameObject());
    ui.EngindUI = ending;
    ui.canvas = hud;
    ui.TradeButton = Ref<GameObject>(trade->gameObject());
    ui.ReviewPanel = reviewPanel;
    ui.EndingUITwo = endingTwo;
    ui.tutoTwoUI = tutoTwo;
    ui.GachaCanvas = gacha;
    ui.RewardPanel = rewardPanel;
    ui.CardPackButton = Ref<GameObject>(cardPack->gameObject());
    ui.CardPackButtonPannel = cardPackPanel;
    ui.tradeEndingUI = tradeEnding;
    ui.favorBtn = Ref<GameObject>(merge->gameObject());
    ui.gemCounter = counter;
}

// [SECTION] Scenery

// A backdrop behind the world (a screen canvas with a negative sorting order): the repeating tile
// drifts slowly down and across, so the sky moves while the card runs
void BuildBackground() {
    auto canvas = GameObject::Create("Background");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->sortingOrder = -10;
    auto image = Element("Pattern", canvas->transform(), kStretch, {0, 0}, {0, 0})->AddComponent<RawImage>();
    image->texture = Assets::GetTexture(art::kBackgroundTile);
    image->uvRect = {0, 0, 2.0f, 2.0f * 1920.0f / 1080.0f};   // tiles of 540 pixels
    image->raycastTarget = false;
    auto scroll = canvas->AddComponent<BackgroundScroll>();
    scroll->pattern = image;
    scroll->offsetX = 0.02f;
    scroll->offsetY = 0.08f;
}

} // namespace

void BuildGameScene() {
    const CardContent& content = CardsContent();

    auto controller = GameObject::Create("GameManager");
    auto gm = controller->AddComponent<GameManager>();
    auto ui = controller->AddComponent<UIManager>();
    auto cards = controller->AddComponent<CardManager>();

    // First-run records and the art catalogue, in character order
    cards->cardDBs = content.PlayerRecords();
    cards->opponentCardDBs = content.OpponentRecords();
    for (int i = 0; i < static_cast<int>(content.players.size()); ++i)
        cards->girlTextures.push_back(CardArt::PlayerCard(i));
    for (int j = 0; j < static_cast<int>(content.opponents.size()); ++j)
        cards->specialGirlTextures.push_back(CardArt::OpponentCard(j));
    cards->frameTexture = CardArt::Frames();

    auto events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<StandaloneInputModule>();

    // The stage's track, by stage number
    GameObject::Create("MapSpawner")->AddComponent<MapSpawner>()->Maps = TrackTemplates();

    BuildBackground();
    Runner runner = BuildRunner();
    BuildHud(*ui, *gm);
    const CollectionPanels collection = BuildCollectionPanels();
    ui->CollectionButton->GetComponent<Button>()->onClick.AddPersistentListener([collection] { OpenBook(collection); });
    ui->EpicCollectionButton->GetComponent<Button>()->onClick.AddPersistentListener(
        [collection] { OpenEpicPreview(collection); });

    gm->StageNum = 0;
    gm->cardManager = cards;
    gm->player = runner.player;
    BuildStageEnd(*ui, *gm);
}

} // namespace velmoro::game
