#include "game/scenes/TradeScene.h"

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorDrivers.h"
#include "engine/anim/Camera.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/anim/SpriteRenderer.h"
#include "game/art/ArtNames.h"
#include "game/art/TradeArt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/ui/Ui.h"
#include "game/ads/BannerArea.h"
#include "game/content/CardContent.h"
#include "game/content/Strings.h"
#include "game/core/CardArt.h"
#include "game/core/CardManager.h"
#include "game/core/SaveKeys.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/UiBuild.h"
#include "game/trade/AnimManager.h"
#include "game/trade/DragOnTouch.h"
#include "game/trade/EnemyAI.h"
#include "game/trade/TableCard.h"
#include "game/trade/TradeManager.h"
#include "game/trade/TradeLook.h"
#include "game/trade/TradePlayerScroll.h"
#include "game/trade/TradeUIManager.h"
#include "game/trade/TradingEndingUI.h"
#include "game/trade/TradingScam.h"
#include "game/trade/UIManager.h"
#include "game/trade/ValueSlider.h"

namespace velmoro::game {

namespace {

using namespace game::ui;

// [SECTION] Keys of the table's texts in content/strings.json
namespace text {
const char* const kActions[] = {"trade.deny", "trade.negotiate", "trade.deal"};
const char* const kTrayTabs[] = {"trade.tab1", "trade.tab2", "trade.tab3", "trade.tab_epic"};
// What the opponent says, by its mood: calm, thinking, pleased, annoyed, dealing
const char* const kSpeech[] = {"trade.say_calm", "trade.say_thinking", "trade.say_pleased", "trade.say_annoyed",
                               "trade.say_dealing"};
} // namespace text

// [SECTION] Layout of the table (world units). The player sits at -Z, the opponent at +Z; the
// camera looks down on the table from behind the player. The table top is at y = -26, under the
// points where the end of a trade shows the scam cards up (TradeManager).

constexpr float kTableTop = -26.0f;
constexpr glm::vec3 kTableSize{14.0f, 1.0f, 14.0f};
constexpr glm::vec3 kPlayerThrowPoint{0.0f, -23.0f, -5.5f};
constexpr glm::vec3 kPlayerGroundPoint{0.0f, kTableTop, -0.5f};
constexpr glm::vec3 kEnemyThrowPoint{0.0f, -23.0f, 5.5f};
constexpr glm::vec3 kEnemyGroundPoint{0.0f, kTableTop, 0.5f};
// High over the player's edge, looking steeply down: the whole table sits between the HUD at the
// foot of the screen and the balance at the top, the near edge just above the hint line, and the
// opponent's portrait stands behind the far edge
constexpr glm::vec3 kCameraPosition{0.0f, 5.0f, -17.0f};
constexpr float kCameraTilt = 68.0f;
constexpr float kEnemyButtonsZ = 6.4f;
// How far an arm reaches in toward the table from its rest, to its side's buttons
constexpr float kArmReach = 1.0f;
// The opponent's medallion behind the far edge, square to the camera
constexpr glm::vec3 kPortraitPosition{0.0f, kTableTop + 1.5f, 10.5f};
constexpr float kPortraitSize = 5.2f;
// A card is 2.8 × 4.2 units (the pictures are 2:3 portraits, a fifth of the table's width, so the
// character and its stars read at a glance) and thin
constexpr glm::vec2 kCardSize{2.8f, 4.2f};
constexpr float kCardThickness = 0.05f;

// The foot of the HUD, from the banner up: the tray, its switches, the action buttons (canvas units)
constexpr float kTrayHeight = 380.0f;
constexpr float kSwitchHeight = 80.0f;
constexpr float kGap = 10.0f;
float TrayBottom() { return BannerHeight() + kGap; }
float SwitchBottom() { return TrayBottom() + kTrayHeight + kGap; }
float ActionBottom() { return SwitchBottom() + kSwitchHeight + kGap; }
constexpr float kActionHeight = 120.0f;
float HintBottom() { return ActionBottom() + kActionHeight + 4.0f; }
constexpr float kHintHeight = 56.0f;
// The size of every caption at the foot: action buttons, tray tabs and the hint line
constexpr float kCaptionSize = 40.0f;
const Color kTrayColour{0.11f, 0.07f, 0.05f, 1.0f};

const char* const kButtonNames[] = {"Deny", "Nego", "Deal"};
const char* const kArmParameters[] = {"isDeny", "isNego", "isDeal"};
const char* const kTrayNames[] = {"OneStarScroll", "TwoStarScroll", "ThreeStarScroll", "EpicScroll"};

Color Rgb(float r, float g, float b) { return Color{r, g, b, 1.0f}; }

// Who sits across the table: the opponents take turns by stage
int Opponent() {
    const int stage = SaveKeys::StageNum.LoadOr(0);
    return (stage < 0 ? -stage : stage) % art::kOpponentCharacters;
}

std::string OpponentName(int character) {
    const auto& opponents = CardsContent().opponents;
    return character < static_cast<int>(opponents.size()) ? opponents[character].name : std::string();
}

Ref<GameObject> Point(const std::string& name, glm::vec3 position) {
    auto go = GameObject::Create(name);
    go->transform().SetPosition(position);
    return go;
}

// [SECTION] Card templates: a body lying flat (face up), the face mesh as child 0, the frame
// sprite as child 1, just above the face, and the card's back as child 2

Prefab CardTemplate(const std::string& name, Color tint) {
    return Prefab{name, [name, tint] {
        auto card = GameObject::Create(name);
        card->transform().SetLocalEulerAngles({TableCard::kRestTiltX, 0.0f, 0.0f});
        auto box = card->AddComponent<BoxCollider>();
        box->size = {kCardSize.x, kCardSize.y, kCardThickness};
        card->AddComponent<Rigidbody>();

        auto face = GameObject::Create("Face", &card->transform());
        auto mesh = face->AddComponent<MeshRenderer>();
        mesh->size = {kCardSize.x, kCardSize.y, 1.0f};
        auto material = std::make_shared<Material>();
        material->name = name + "/face";
        material->color = tint;
        mesh->SetSharedMaterial(material);

        // The face looks along the card's -Z: the frame sits a hair nearer the viewer
        auto frame = GameObject::Create("Frame", &card->transform());
        frame->transform().SetLocalPosition({0.0f, 0.0f, -0.01f});
        auto sprite = frame->AddComponent<SpriteRenderer>();
        sprite->size = kCardSize;
        sprite->sortingOrder = 1;
        sprite->SetEnabled(false);

        // The card's back, facing the other way: a card turned over (the scam card shown up to
        // the opponent at the end of a deal) is still a card, never an empty frame
        auto back = GameObject::Create("Back", &card->transform());
        back->transform().SetLocalPosition({0.0f, 0.0f, 0.01f});
        back->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
        auto backMesh = back->AddComponent<MeshRenderer>();
        backMesh->size = {kCardSize.x, kCardSize.y, 1.0f};
        backMesh->material().mainTexture = Assets::GetTexture(art::kCardBack, CardArt::kWidth, CardArt::kHeight);
        return card;
    }};
}

// [SECTION] Templates of the HUD

// A tray button: the card picture; child 0 the count badge (inactive) with its label; child 1 the frame
Prefab TrayButtonTemplate() {
    return Prefab{"TradeTrayButton", [] {
        auto root = GameObject::Create("TradeTrayButton");
        auto rt = root->AddComponent<RectTransform>();
        rt->SetSizeDelta({110, 165});
        auto image = root->AddComponent<Image>();
        auto button = root->AddComponent<Button>();
        button->targetGraphic = image;
        root->AddComponent<TrayCardDrag>();

        auto badge = Picture("Badge", root->transform(), {40, 68}, {52, 52}, art::kButtonRed);
        badge->raycastTarget = false;
        Label("Count", badge->transform(), {0, 0}, {52, 52}, "", 30.0f);
        badge->gameObject().SetActive(false);

        auto frame = Stretch("Frame", root->transform());
        auto raw = frame->gameObject().AddComponent<RawImage>();
        raw->raycastTarget = false;
        return root;
    }};
}

Prefab RewardImageTemplate() {
    return Prefab{"TradeRewardImage", [] {
        auto root = GameObject::Create("TradeRewardImage");
        auto rt = root->AddComponent<RectTransform>();
        rt->SetSizeDelta({160, 240});
        root->AddComponent<RawImage>();
        return root;
    }};
}

// An arm that reaches for each of its side's three buttons: one pose per arm parameter. A sleeve
// with the hand at its table end. The buttons run from the side's own left, so the opponent's
// (facing the player) run the other way along X.
Ref<Animator> Arm(const std::string& name, glm::vec3 position, float towardTable, Color sleeve) {
    auto arm = GameObject::Create(name);
    arm->transform().SetPosition(position);
    auto mesh = arm->AddComponent<MeshRenderer>();
    mesh->mesh = MeshKind::Box;
    mesh->size = {0.9f, 0.5f, 4.0f};
    mesh->material().color = sleeve;
    auto hand = GameObject::Create("Hand", &arm->transform());
    hand->transform().SetLocalPosition({0.0f, 0.0f, 2.3f * towardTable});
    auto handMesh = hand->AddComponent<MeshRenderer>();
    handMesh->mesh = MeshKind::Box;
    handMesh->size = {1.0f, 0.45f, 0.9f};
    handMesh->material().color = Rgb(0.96f, 0.8f, 0.68f);
    auto animator = arm->AddComponent<Animator>();
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    for (int i = 0; i < 3; ++i) {
        animator->AddBool(kArmParameters[i]);
        auto pose = arm->AddComponent<PoseDriver>();
        pose->animator = animator;
        pose->parameter = kArmParameters[i];
        // Just far enough for the hand to rest on the button, never on over the cards
        pose->position = {3.0f * static_cast<float>(i - 1) * towardTable, -0.3f, kArmReach * towardTable};
    }
    return animator;
}

// A button that dips when "Push" is set
Ref<Animator> PushAnimator(GameObject& button, glm::vec3 direction, float depth) {
    auto animator = button.AddComponent<Animator>();
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    animator->AddBool("Push");
    auto press = button.AddComponent<PressDriver>();
    press->animator = animator;
    press->parameter = "Push";
    press->direction = direction;
    press->amplitude = depth;
    return animator;
}

std::vector<Ref<GameObject>> EmojiFrames(const std::string& name, Transform& canvas, const char* sprite) {
    std::vector<Ref<GameObject>> frames;
    const float sizes[] = {150.0f, 190.0f, 230.0f};
    for (int i = 0; i < 3; ++i) {
        auto image = Picture(name + std::to_string(i), canvas, {-250, 700}, {sizes[i] * 0.8f, sizes[i] * 0.8f}, sprite);
        image->raycastTarget = false;
        image->gameObject().SetActive(false);
        frames.emplace_back(image->gameObject());
    }
    return frames;
}

// [SECTION] Controllers first

struct Controllers {
    Ref<TradeManager> trade;
    Ref<trade::UIManager> tradeUi;
    Ref<EnemyAI> enemy;
    Ref<AnimManager> anim;
    Ref<TradeUIManager> switcher;
};

Controllers BuildControllers() {
    Controllers c;
    auto controller = GameObject::Create("TradeManager");
    c.trade = controller->AddComponent<TradeManager>();
    auto cards = controller->AddComponent<CardManager>();
    FillCardManager(*cards);
    c.tradeUi = controller->AddComponent<trade::UIManager>();
    c.trade->cardManager = cards;
    // The opponent may throw its one scam card in every trade
    c.trade->isEnemyScam = false;

    c.enemy = GameObject::Create("EnemyAI")->AddComponent<EnemyAI>();
    c.anim = GameObject::Create("AnimManager")->AddComponent<AnimManager>();
    c.switcher = GameObject::Create("TradeUIManager")->AddComponent<TradeUIManager>();
    return c;
}

// [SECTION] The world: the camera, the table, the points cards fly between, the arms and the
// opponent's buttons

struct Table {
    Ref<GameObject> table;
    Ref<GameObject> playerThrow, playerGround, enemyThrow, enemyGround;
};

void BuildCamera() {
    auto camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().SetPosition(kCameraPosition);
    camera->transform().SetEulerAngles({kCameraTilt, 0.0f, 0.0f});
    camera->AddComponent<Camera>()->backgroundColor = Rgb(0.2f, 0.12f, 0.09f);
}

Table BuildTable() {
    Table t;
    t.table = GameObject::Create("Table");
    t.table->transform().SetPosition({0.0f, kTableTop - 0.5f * kTableSize.y, 0.0f});
    t.table->AddComponent<BoxCollider>()->size = kTableSize;
    auto mesh = t.table->AddComponent<MeshRenderer>();
    mesh->mesh = MeshKind::Box;
    mesh->size = kTableSize;
    mesh->sortingOrder = -1;   // ground: painted before the cards and buttons resting on it
    mesh->material().color = Rgb(0.12f, 0.42f, 0.26f);
    // A wooden rim under the felt
    auto rim = GameObject::Create("TableRim", &t.table->transform());
    rim->transform().SetLocalPosition({0.0f, -0.3f, 0.0f});
    auto rimMesh = rim->AddComponent<MeshRenderer>();
    rimMesh->mesh = MeshKind::Box;
    rimMesh->size = kTableSize + glm::vec3(1.2f, 0.0f, 1.2f);
    rimMesh->sortingOrder = -2;
    rimMesh->material().color = Rgb(0.45f, 0.27f, 0.14f);

    t.playerThrow = Point("PlayerThrowPoint", kPlayerThrowPoint);
    t.playerGround = Point("PlayerGroundPoint", kPlayerGroundPoint);
    t.enemyThrow = Point("EnemyThrowPoint", kEnemyThrowPoint);
    t.enemyGround = Point("EnemyGroundPoint", kEnemyGroundPoint);
    return t;
}

// The opponent's buttons stand on its edge of the table, from its left: Deny, Nego, Deal. Each
// is a dark base with a round cap (its colour and symbol) that dips when pressed.
void BuildEnemyButtons(EnemyAI& enemy, AnimManager& anim) {
    auto panel = GameObject::Create("EnemyButtons");
    const Color colors[] = {Rgb(0.85f, 0.2f, 0.2f), Rgb(0.95f, 0.75f, 0.2f), Rgb(0.25f, 0.75f, 0.3f)};
    for (int i = 0; i < 3; ++i) {
        const float x = 3.0f * static_cast<float>(1 - i);
        auto base = GameObject::Create(std::string(kButtonNames[i]) + "Base", &panel->transform());
        base->transform().SetPosition({x, kTableTop + 0.1f, kEnemyButtonsZ});
        auto baseMesh = base->AddComponent<MeshRenderer>();
        baseMesh->mesh = MeshKind::Box;
        baseMesh->size = {2.0f, 0.2f, 1.5f};
        baseMesh->material().color = Rgb(0.16f, 0.14f, 0.14f);

        auto button = GameObject::Create(kButtonNames[i], &panel->transform());
        button->transform().SetPosition({x, kTableTop + 0.35f, kEnemyButtonsZ});
        auto mesh = button->AddComponent<MeshRenderer>();
        mesh->mesh = MeshKind::Box;
        mesh->size = {1.7f, 0.3f, 1.2f};
        mesh->material().color = colors[i];
        auto cap = GameObject::Create("Cap", &button->transform());
        cap->transform().SetLocalPosition({0.0f, 0.17f, 0.0f});
        cap->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});   // lying on the button, face up
        auto sprite = cap->AddComponent<SpriteRenderer>();
        sprite->sprite = Assets::GetSprite(art::PressCap(i));
        sprite->size = {1.8f, 1.35f};
        sprite->sortingOrder = 1;
        auto animator = PushAnimator(*button, {0.0f, -1.0f, 0.0f}, 0.25f);
        enemy.EnemyButtons.push_back(animator);
        anim.EnemyBtns.push_back(animator);
    }
}

// The opponent across the table: its portrait medallion behind the far edge, its name plate and
// a speech bubble; the face follows the trade
void BuildOpponent(Transform& canvas, const Ref<TradeManager>& trade, const Ref<EnemyAI>& enemy, int character,
                   const std::string& name) {
    auto medallion = GameObject::Create("OpponentPortrait");
    medallion->transform().SetPosition(kPortraitPosition);
    medallion->transform().SetEulerAngles({kCameraTilt, 0.0f, 0.0f});
    auto portrait = medallion->AddComponent<SpriteRenderer>();
    portrait->size = {kPortraitSize, kPortraitSize};
    auto face = medallion->AddComponent<OpponentFace>();
    face->trade = trade;
    face->enemy = enemy;
    face->portrait = portrait;
    for (int m = 0; m < OpponentFace::kMoods; ++m) {
        face->faces.push_back(Assets::GetSprite(art::OpponentPortrait(character, static_cast<art::Mood>(m))));
        face->lines.emplace_back(Text(text::kSpeech[m]));
    }
    portrait->sprite = face->faces.front();

    auto plate = Picture("OpponentName", canvas, {270, 570}, {280, 60}, art::kButtonGrey, Rgb(0.35f, 0.3f, 0.4f));
    plate->raycastTarget = false;
    Label("Name", plate->transform(), {0, 0}, {280, 60}, name, 34.0f);
    auto bubble = Picture("SpeechBubble", canvas, {300, 700}, {300, 90}, art::kButtonGrey, Color::white());
    bubble->raycastTarget = false;
    auto line = Label("Speech", bubble->transform(), {0, 0}, {290, 90}, "", 32.0f);
    line->color = Rgb(0.15f, 0.12f, 0.2f);
    face->speech = line;
}

// [SECTION] The heads-up display

// Balance: the opponent's offer minus the player's, as a bar centred at 0 that fills toward the
// side that gains; it only shows, it cannot be dragged
Ref<ValueSlider> BuildBalance(Transform& canvas) {
    const float halfWidth = 400.0f;
    auto back = Picture("ValueSlider", canvas, {0, 860}, {2 * halfWidth, 40}, "", Rgb(0.2f, 0.2f, 0.25f));
    back->raycastTarget = false;
    auto fill = Picture("Fill", back->transform(), {0, 0}, {0, 28}, "", Rgb(0.45f, 1.0f, 0.5f));
    fill->raycastTarget = false;
    auto slider = back->gameObject().AddComponent<Slider>();
    slider->SetMinValue(-ValueSlider::kLimit);
    slider->SetMaxValue(ValueSlider::kLimit);
    slider->SetValue(0.0f);
    slider->SetInteractable(false);
    auto valueSlider = back->gameObject().AddComponent<ValueSlider>();
    valueSlider->slider = slider;
    // Marks at the even point and where the opponent starts to weigh up (and past it, to lose patience)
    for (int mark : {-4, 0, 4}) {
        const float x = halfWidth * static_cast<float>(mark) / ValueSlider::kLimit;
        auto tick = Picture("Mark" + std::to_string(mark), back->transform(), {x, 0}, {mark == 0 ? 8.0f : 6.0f, 56},
                            "", mark == 0 ? Color::white() : Rgb(0.75f, 0.75f, 0.8f));
        tick->raycastTarget = false;
        Label("MarkLabel" + std::to_string(mark), canvas, {x, 920}, {80, 36}, BalanceReadout::Text(static_cast<float>(mark)),
              24.0f);
    }
    Label("GiveLabel", canvas, {-330, 800}, {240, 50}, Text("trade.you_give"), 30.0f);
    Label("GetLabel", canvas, {330, 800}, {240, 50}, Text("trade.you_get"), 30.0f);
    auto readout = back->gameObject().AddComponent<BalanceReadout>();
    readout->slider = slider;
    readout->fill = fill;
    readout->halfWidth = halfWidth;
    // The number rides beside the end of the fill, on a dark plate so it reads over the marks
    auto plate = Picture("BalancePlate", back->transform(), {0, 0}, {96, 60}, "", Rgb(0.12f, 0.12f, 0.16f));
    plate->raycastTarget = false;
    auto number = Label("Balance", plate->transform(), {0, 0}, {0, 0}, "0", 44.0f, kStretch);
    readout->label = number;
    readout->tag = plate->rectTransform();
    return valueSlider;
}

// The player's action buttons: each passes its own animator
void BuildActionButtons(Transform& canvas, const Ref<TradeManager>& trade, AnimManager& anim) {
    const char* const sprites[] = {art::kButtonRed, art::kButtonYellow, art::kButtonGreen};
    void (TradeManager::*const actions[])(Ref<Animator>) = {&TradeManager::Deny, &TradeManager::Nego,
                                                             &TradeManager::Deal};
    for (int i = 0; i < 3; ++i) {
        auto button = TextButton(kButtonNames[i], canvas, {300.0f * static_cast<float>(i - 1), ActionBottom()},
                                 {280, kActionHeight}, sprites[i], Text(text::kActions[i]), kCaptionSize, kBottom);
        auto animator = PushAnimator(button->gameObject(), {0.0f, -1.0f, 0.0f}, 12.0f);
        anim.PlayerBtns.push_back(animator);
        auto action = actions[i];
        button->onClick.AddPersistentListener([trade, animator, action] {
            if (trade) (trade.get()->*action)(animator);
        });
    }
}

// The four trays, level 0 shown first, and their switcher's buttons; returns the first tray
Ref<GameObject> BuildTrays(Transform& canvas, TradeUIManager& switcher, const Prefab& cardTemplate, const Table& table) {
    Prefab trayButton = TrayButtonTemplate();
    auto tabs = switcher.gameObject().AddComponent<TrayTabs>();
    tabs->selected = Assets::GetSprite(art::kButtonYellow);
    tabs->normal = Assets::GetSprite(art::kButtonBlue);
    Ref<GameObject> trays[4];
    for (int level = 0; level < 4; ++level) {
        // Opaque: nothing of the table's world (the player's arm at rest) shows through an empty tray
        auto tray = Picture(kTrayNames[level], canvas, {0, TrayBottom()}, {1080, kTrayHeight}, "", kTrayColour, kBottom);
        auto contents = Stretch("Contents", tray->transform());
        auto grid = contents->gameObject().AddComponent<GridLayoutGroup>();
        grid->cellSize = {110, 165};
        grid->spacing = {14, 14};
        grid->padding = RectOffset{10, 10, 16, 10};
        grid->childAlignment = {0.5f, 0.0f};
        grid->constraint = GridConstraint::FixedColumnCount;
        grid->constraintCount = 7;
        auto scroll = tray->gameObject().AddComponent<TradePlayerScroll>();
        scroll->cardStar = level;
        scroll->Contents = ObjectOf(contents);
        scroll->Card = cardTemplate;
        scroll->Button = trayButton;
        scroll->ThrowPoint = table.playerThrow;
        scroll->GroundPoint = table.playerGround;
        trays[level] = ObjectOf(tray);
        if (level > 0) trays[level]->SetActive(false);
    }
    switcher.OneStarScroll = trays[0];
    switcher.TwoStarScroll = trays[1];
    switcher.ThreeStarScroll = trays[2];
    switcher.EpicScroll = trays[3];
    void (TradeUIManager::*const switches[])() = {&TradeUIManager::Normal, &TradeUIManager::Rare,
                                                   &TradeUIManager::SuperRare, &TradeUIManager::Epic};
    for (int i = 0; i < 4; ++i) {
        auto button = TextButton(std::string(kTrayNames[i]) + "Button", canvas,
                                 {-390.0f + 260.0f * static_cast<float>(i), SwitchBottom()}, {240, kSwitchHeight},
                                 art::kButtonBlue, Text(text::kTrayTabs[i]), kCaptionSize, kBottom);
        button->onClick.AddPersistentListener(&switcher, switches[i]);
        tabs->trays.push_back(trays[i]);
        tabs->tabs.push_back(button->gameObject().GetComponent<Image>());
    }
    return trays[0];
}

void BuildScamButton(Transform& canvas, const Ref<GameObject>& firstTray, TradeUIManager& switcher) {
    auto button = TextButton("ScamButton", canvas, {-380, 560}, {220, 110}, art::kButtonGreen, Text("trade.scam"), 40.0f);
    Picture("AdIcon", button->transform(), {-80, 40}, {50, 50}, art::kIconAd)->raycastTarget = false;
    // What it gives, under it (the hint line keeps to the deal)
    Label("Caption", button->transform(), {0, -90}, {300, 50}, Text("trade.scam_caption"), 30.0f);
    auto scam = button->gameObject().AddComponent<TradingScam>();
    scam->scroll = firstTray;
    button->onClick.AddPersistentListener(scam.get(), &TradingScam::CallGenerateScam);
    switcher.scam = scam;
}

Ref<GameObject> FullScreenPanel(const std::string& name, Transform& canvas) {
    return ObjectOf(Panel(name, canvas, Color{0.05f, 0.05f, 0.1f, 0.85f}));
}

// The result of an agreed trade; the pictures can be pushed about with a finger
Ref<TradingEndingUI> BuildResultPanel(Transform& canvas) {
    auto result = FullScreenPanel("EndingUI", canvas);
    Transform& r = result->transform();
    Label("Title", r, {0, 520}, {900, 100}, Text("trade.result_title"), 64.0f);
    Label("Subtitle", r, {0, 420}, {900, 60}, Text("trade.result_subtitle"), 40.0f);
    auto content = Element("Content", r, {0, 40}, {900, 620});
    auto grid = content->gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = {160, 240};
    grid->spacing = {16, 16};
    grid->childAlignment = {0.5f, 0.5f};
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 5;
    auto ending = result->AddComponent<TradingEndingUI>();
    ending->RewardImg = RewardImageTemplate();
    ending->Content = ObjectOf(content);
    auto drag = result->AddComponent<DragOnTouch>();
    drag->ImagePosition = Ref<Transform>(content->transform());
    drag->min = -300.0f;
    drag->max = 300.0f;
    TextButton("GoRunButton", r, {0, -560}, {420, 130}, art::kButtonGreen, Text("result.continue"), 40.0f)
        ->onClick.AddPersistentListener(ending.get(), &TradingEndingUI::GoRun);
    result->SetActive(false);
    return ending;
}

// A refusal: back to the run the same way, interstitial request included
Ref<GameObject> BuildFailedPanel(Transform& canvas, TradingEndingUI& ending) {
    auto failed = FullScreenPanel("TradeFailedUI", canvas);
    Transform& f = failed->transform();
    Label("Title", f, {0, 300}, {900, 100}, Text("trade.failed_title"), 64.0f);
    Label("Message", f, {0, 160}, {900, 60}, Text("trade.failed_message"), 40.0f);
    TextButton("GoRunButton", f, {0, -200}, {420, 130}, art::kButtonGreen, Text("trade.back_to_run"), 40.0f)
        ->onClick.AddPersistentListener(&ending, &TradingEndingUI::GoRun);
    failed->SetActive(false);
    return failed;
}

} // namespace

bool CheckTradeContent(const CardContent& cards) {
    return velmoro::CheckTradeContent(cards.opponents.size(), static_cast<size_t>(art::kOpponentCharacters), static_cast<size_t>(kCardLevels));
}

void BuildTradeScene() {
    Controllers c = BuildControllers();

    BuildCamera();
    Table table = BuildTable();
    const int opponent = Opponent();
    // The player's arm rests under the tray, out of sight, and reaches up toward the table as a button is pressed
    c.anim->PlayerArm = Arm("PlayerArm", {0.0f, kTableTop + 1.0f, -17.0f}, 1.0f, Rgb(0.25f, 0.45f, 0.85f));
    c.anim->EnemyArm = Arm("EnemyArm", {0.0f, kTableTop + 1.0f, 9.5f}, -1.0f, Rgb(0.3f, 0.22f, 0.35f));
    BuildEnemyButtons(*c.enemy, *c.anim);

    auto canvasObject = RootCanvas("Canvas");
    Transform& canvas = canvasObject->transform();
    EventSystemObject();
    auto valueSlider = BuildBalance(canvas);
    BuildOpponent(canvas, c.trade, c.enemy, opponent, OpponentName(opponent));
    c.enemy->SmileEmoji = EmojiFrames("SmileEmoji", canvas, art::kEmojiSmile);
    c.enemy->AngryEmoji = EmojiFrames("AngryEmoji", canvas, art::kEmojiAngry);
    BuildActionButtons(canvas, c.trade, *c.anim);
    // As large as the button captions
    Label("Hint", canvas, {0, HintBottom()}, {1060, kHintHeight}, Text("trade.hint"), kCaptionSize, kBottom)->color =
        Rgb(1.0f, 0.93f, 0.7f);
    Prefab cardTemplate = CardTemplate("TradeCard", Color::white());
    auto firstTray = BuildTrays(canvas, *c.switcher, cardTemplate, table);
    BuildScamButton(canvas, firstTray, *c.switcher);
    auto ending = BuildResultPanel(canvas);
    auto failed = BuildFailedPanel(canvas, *ending);

    // [SECTION] Wiring
    TradeManager& trade = *c.trade;
    trade.valueSlider = valueSlider;
    trade.animationManager = c.anim;
    trade.tradeUIManager = c.switcher;
    trade.Table = table.table;
    trade.enemy = c.enemy;
    trade.ScamCard = CardTemplate("ScamCard", Rgb(1.0f, 0.92f, 0.7f));
    trade.ThrowPoint = table.playerThrow;
    trade.GroundPoint = table.playerGround;
    trade.EndingUI = ObjectOf(ending);
    c.tradeUi->tradeEndingUI = failed;

    EnemyAI& enemy = *c.enemy;
    enemy.tradeManager = c.trade;
    enemy.animationManager = c.anim;
    enemy.EnemyArm = c.anim->EnemyArm;
    enemy.ThrowPoint = table.enemyThrow;
    enemy.GroundPoint = table.enemyGround;
    enemy.Card = cardTemplate;
    enemy.ScamCard = CardTemplate("EnemyScamCard", Rgb(1.0f, 0.8f, 0.8f));
}

} // namespace velmoro::game
