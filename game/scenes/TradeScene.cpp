#include "game/scenes/UiBuild.h"
#include "game/scenes/TradeScene.h"

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorDrivers.h"
#include "engine/anim/Camera.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/anim/SpriteRenderer.h"
#include "engine/art/ArtNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/ui/Ui.h"
#include "game/content/CardContent.h"
#include "game/core/CardArt.h"
#include "game/core/CardManager.h"
#include "game/scenes/SceneContent.h"
#include "game/trade/AnimManager.h"
#include "game/trade/DragOnTouch.h"
#include "game/trade/EnemyAI.h"
#include "game/trade/TableCard.h"
#include "game/trade/TradeManager.h"
#include "game/trade/TradePlayerScroll.h"
#include "game/trade/TradeUIManager.h"
#include "game/trade/TradingEndingUI.h"
#include "game/trade/TradingScam.h"
#include "game/trade/UIManager.h"
#include "game/trade/ValueSlider.h"

namespace velmoro::game {

namespace {

using game::ui::Element;
using game::ui::Stretch;
using game::ui::Picture;
using game::ui::Label;

// [SECTION] Layout of the table (world units). The player sits at -Z, the opponent at +Z; the
// camera looks down on the table from behind the player. The table top is at y = -26, under the
// points where the end of a trade shows the scam cards up (TradeManager).

constexpr float kTableTop = -26.0f;
constexpr glm::vec3 kTableSize{16.0f, 1.0f, 16.0f};
constexpr glm::vec3 kPlayerThrowPoint{0.0f, -23.0f, -9.0f};
constexpr glm::vec3 kPlayerGroundPoint{0.0f, kTableTop, -3.5f};
constexpr glm::vec3 kEnemyThrowPoint{0.0f, -23.0f, 9.0f};
constexpr glm::vec3 kEnemyGroundPoint{0.0f, kTableTop, 3.5f};
constexpr glm::vec3 kCameraPosition{0.0f, -12.0f, -21.0f};
constexpr float kCameraTilt = 33.7f;   // looking at the middle of the table
// A card is 2 × 3 units (the pictures are 2:3 portraits) and thin
constexpr glm::vec2 kCardSize{2.0f, 3.0f};
constexpr float kCardThickness = 0.05f;

const char* const kButtonNames[] = {"Deny", "Nego", "Deal"};
const char* const kArmParameters[] = {"isDeny", "isNego", "isDeal"};

Color Rgb(float r, float g, float b) { return Color{r, g, b, 1.0f}; }

Ref<GameObject> Point(const std::string& name, glm::vec3 position) {
    auto go = GameObject::Create(name);
    go->transform().SetPosition(position);
    return go;
}

// [SECTION] Card templates: a body lying flat (face up), the face mesh as child 0 and the frame
// sprite as child 1, just above the face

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
        return card;
    }};
}

// [SECTION] UI helpers

Ref<Button> TextButton(const std::string& name, Transform& parent, glm::vec2 position, glm::vec2 size,
                       const std::string& sprite, const std::string& text) {
    auto image = Picture(name, parent, position, size, sprite);
    auto button = image->gameObject().AddComponent<Button>();
    button->targetGraphic = image;
    Label("Label", image->transform(), {0, 0}, size, text, 40.0f);
    return button;
}

Ref<GameObject> FullScreenPanel(const std::string& name, Transform& canvas) {
    auto rt = Stretch(name, canvas);
    auto image = rt->gameObject().AddComponent<Image>();
    image->color = Color{0.05f, 0.05f, 0.1f, 0.85f};
    return Ref<GameObject>(rt->gameObject());
}

// A tray button: the card picture; child 0 the count badge (inactive) with its label; child 1 the frame
Prefab TrayButtonTemplate() {
    return Prefab{"TradeTrayButton", [] {
        auto root = GameObject::Create("TradeTrayButton");
        auto rt = root->AddComponent<RectTransform>();
        rt->SetSizeDelta({110, 165});
        auto image = root->AddComponent<Image>();
        auto button = root->AddComponent<Button>();
        button->targetGraphic = image;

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

// An arm that reaches for each of its side's three buttons: one pose per arm parameter
Ref<Animator> Arm(const std::string& name, glm::vec3 position, float towardTable) {
    auto arm = GameObject::Create(name);
    arm->transform().SetPosition(position);
    auto mesh = arm->AddComponent<MeshRenderer>();
    mesh->mesh = MeshKind::Box;
    mesh->size = {1.0f, 0.6f, 4.0f};
    mesh->material().color = Rgb(0.93f, 0.78f, 0.66f);
    auto animator = arm->AddComponent<Animator>();
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    for (int i = 0; i < 3; ++i) {
        animator->AddBool(kArmParameters[i]);
        auto pose = arm->AddComponent<PoseDriver>();
        pose->animator = animator;
        pose->parameter = kArmParameters[i];
        pose->position = {3.0f * static_cast<float>(i - 1), -0.3f, 3.0f * towardTable};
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
        auto image = Picture(name + std::to_string(i), canvas, {0, 640}, {sizes[i], sizes[i]}, sprite);
        image->raycastTarget = false;
        image->gameObject().SetActive(false);
        frames.emplace_back(image->gameObject());
    }
    return frames;
}

void FillCardManager(CardManager& cards, const CardContent& content) {
    cards.cardDBs = content.PlayerRecords();
    cards.opponentCardDBs = content.OpponentRecords();
    for (int i = 0; i < static_cast<int>(content.players.size()); ++i) cards.girlTextures.push_back(CardArt::PlayerCard(i));
    for (int j = 0; j < static_cast<int>(content.opponents.size()); ++j)
        cards.specialGirlTextures.push_back(CardArt::OpponentCard(j));
    cards.frameTexture = CardArt::Frames();
}

} // namespace


bool CheckTradeContent(const CardContent& cards) {
    return velmoro::CheckTradeContent(cards.opponents.size(), static_cast<size_t>(art::kOpponentCharacters), static_cast<size_t>(kCardLevels));
}

void BuildTradeScene() {
    const CardContent& cardContent = CardsContent();
    // [SECTION] Controllers first
    auto controller = GameObject::Create("TradeManager");
    auto trade = controller->AddComponent<TradeManager>();
    auto cards = controller->AddComponent<CardManager>();
    FillCardManager(*cards, cardContent);
    auto tradeUi = controller->AddComponent<trade::UIManager>();
    trade->cardManager = cards;
    // The opponent may throw its one scam card in every trade
    trade->isEnemyScam = false;

    auto enemyObject = GameObject::Create("EnemyAI");
    auto enemy = enemyObject->AddComponent<EnemyAI>();
    auto animObject = GameObject::Create("AnimManager");
    auto anim = animObject->AddComponent<AnimManager>();
    auto switcherObject = GameObject::Create("TradeUIManager");
    auto switcher = switcherObject->AddComponent<TradeUIManager>();

    // [SECTION] The world
    auto cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition(kCameraPosition);
    cameraObject->transform().SetEulerAngles({kCameraTilt, 0.0f, 0.0f});
    cameraObject->AddComponent<Camera>()->backgroundColor = Rgb(0.16f, 0.1f, 0.08f);

    auto table = GameObject::Create("Table");
    table->transform().SetPosition({0.0f, kTableTop - 0.5f * kTableSize.y, 0.0f});
    table->AddComponent<BoxCollider>()->size = kTableSize;
    auto tableMesh = table->AddComponent<MeshRenderer>();
    tableMesh->mesh = MeshKind::Box;
    tableMesh->size = kTableSize;
    tableMesh->sortingOrder = -1;   // ground: painted before the cards and buttons resting on it
    tableMesh->material().color = Rgb(0.12f, 0.42f, 0.26f);

    auto playerThrow = Point("PlayerThrowPoint", kPlayerThrowPoint);
    auto playerGround = Point("PlayerGroundPoint", kPlayerGroundPoint);
    auto enemyThrow = Point("EnemyThrowPoint", kEnemyThrowPoint);
    auto enemyGround = Point("EnemyGroundPoint", kEnemyGroundPoint);

    anim->PlayerArm = Arm("PlayerArm", {0.0f, kTableTop + 1.0f, -11.0f}, 1.0f);
    anim->EnemyArm = Arm("EnemyArm", {0.0f, kTableTop + 1.0f, 11.0f}, -1.0f);

    // The opponent's buttons stand on its edge of the table, from its left: Deny, Nego, Deal
    auto enemyPanel = GameObject::Create("EnemyButtons");
    const Color buttonColors[] = {Rgb(0.85f, 0.2f, 0.2f), Rgb(0.95f, 0.75f, 0.2f), Rgb(0.25f, 0.75f, 0.3f)};
    for (int i = 0; i < 3; ++i) {
        auto button = GameObject::Create(kButtonNames[i], &enemyPanel->transform());
        button->transform().SetPosition({3.0f * static_cast<float>(1 - i), kTableTop + 0.2f, 7.5f});
        auto mesh = button->AddComponent<MeshRenderer>();
        mesh->mesh = MeshKind::Box;
        mesh->size = {1.5f, 0.4f, 1.0f};
        mesh->material().color = buttonColors[i];
        auto animator = PushAnimator(*button, {0.0f, -1.0f, 0.0f}, 0.25f);
        enemy->EnemyButtons.push_back(animator);
        anim->EnemyBtns.push_back(animator);
    }

    // [SECTION] The heads-up display
    auto canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    Transform& canvas = canvasObject->transform();
    auto eventSystem = GameObject::Create("EventSystem");
    eventSystem->AddComponent<EventSystem>();
    eventSystem->AddComponent<StandaloneInputModule>();

    // Balance: the opponent's offer minus the player's; it only shows, it cannot be dragged
    auto sliderRect = Element("ValueSlider", canvas, {0, 860}, {800, 40});
    auto back = sliderRect->gameObject().AddComponent<Image>();
    back->color = Rgb(0.2f, 0.2f, 0.25f);
    back->raycastTarget = false;
    auto fill = Stretch("Fill", sliderRect->transform());
    auto fillImage = fill->gameObject().AddComponent<Image>();
    fillImage->color = Rgb(0.95f, 0.75f, 0.2f);
    fillImage->raycastTarget = false;
    auto handle = Picture("Handle", sliderRect->transform(), {0, 0}, {40, 70}, art::kButtonYellow);
    handle->raycastTarget = false;
    auto slider = sliderRect->gameObject().AddComponent<Slider>();
    slider->SetMinValue(-ValueSlider::kLimit);
    slider->SetMaxValue(ValueSlider::kLimit);
    slider->SetValue(0.0f);
    slider->fillRect = fill;
    slider->handleRect = handle->rectTransform();
    slider->SetInteractable(false);
    auto valueSlider = sliderRect->gameObject().AddComponent<ValueSlider>();
    valueSlider->slider = slider;
    Label("GiveLabel", canvas, {-330, 800}, {240, 50}, "You give", 30.0f);
    Label("GetLabel", canvas, {330, 800}, {240, 50}, "You get", 30.0f);

    enemy->SmileEmoji = EmojiFrames("SmileEmoji", canvas, art::kEmojiSmile);
    enemy->AngryEmoji = EmojiFrames("AngryEmoji", canvas, art::kEmojiAngry);

    // The player's action buttons: each passes its own animator
    std::vector<Ref<Animator>> playerButtons;
    const char* const sprites[] = {art::kButtonRed, art::kButtonYellow, art::kButtonGreen};
    const char* const texts[] = {"Deny", "Negotiate", "Deal"};
    for (int i = 0; i < 3; ++i) {
        auto button = TextButton(kButtonNames[i], canvas, {300.0f * static_cast<float>(i - 1), -390}, {280, 120},
                                 sprites[i], texts[i]);
        auto animator = PushAnimator(button->gameObject(), {0.0f, -1.0f, 0.0f}, 12.0f);
        playerButtons.push_back(animator);
        anim->PlayerBtns.push_back(animator);
        void (TradeManager::*action)(Ref<Animator>) =
            i == 0 ? &TradeManager::Deny : i == 1 ? &TradeManager::Nego : &TradeManager::Deal;
        button->onClick.AddPersistentListener([trade, animator, action] {
            if (trade) (trade.get()->*action)(animator);
        });
    }

    // The four trays, level 0 shown first, and their switcher
    Prefab cardTemplate = CardTemplate("TradeCard", Color::white());
    Prefab trayButton = TrayButtonTemplate();
    const char* const trayNames[] = {"OneStarScroll", "TwoStarScroll", "ThreeStarScroll", "EpicScroll"};
    Ref<GameObject> trays[4];
    for (int level = 0; level < 4; ++level) {
        auto tray = Picture(trayNames[level], canvas, {0, -760}, {1080, 380}, "", Color{0, 0, 0, 0.45f});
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
        scroll->Contents = Ref<GameObject>(contents->gameObject());
        scroll->Card = cardTemplate;
        scroll->Button = trayButton;
        scroll->ThrowPoint = playerThrow;
        scroll->GroundPoint = playerGround;
        trays[level] = Ref<GameObject>(tray->gameObject());
        if (level > 0) trays[level]->SetActive(false);
    }
    switcher->OneStarScroll = trays[0];
    switcher->TwoStarScroll = trays[1];
    switcher->ThreeStarScroll = trays[2];
    switcher->EpicScroll = trays[3];
    const char* const switchTexts[] = {"1 Star", "2 Stars", "3 Stars", "Epic"};
    void (TradeUIManager::*const switches[])() = {&TradeUIManager::Normal, &TradeUIManager::Rare,
                                                   &TradeUIManager::SuperRare, &TradeUIManager::Epic};
    for (int i = 0; i < 4; ++i) {
        auto button = TextButton(std::string(trayNames[i]) + "Button", canvas,
                                 {-390.0f + 260.0f * static_cast<float>(i), -510}, {240, 80}, art::kButtonBlue,
                                 switchTexts[i]);
        button->onClick.AddPersistentListener(switcher.get(), switches[i]);
    }

    auto scamButton = TextButton("ScamButton", canvas, {400, 640}, {220, 120}, art::kButtonGreen, "Scam");
    Picture("AdIcon", scamButton->transform(), {-80, 40}, {50, 50}, art::kIconAd)->raycastTarget = false;
    auto scam = scamButton->gameObject().AddComponent<TradingScam>();
    scam->scroll = trays[0];
    scamButton->onClick.AddPersistentListener(scam.get(), &TradingScam::CallGenerateScam);
    switcher->scam = scam;

    // The result of an agreed trade; the pictures can be pushed about with a finger
    auto result = FullScreenPanel("EndingUI", canvas);
    Label("Title", result->transform(), {0, 520}, {900, 100}, "Trade complete!", 64.0f);
    Label("Subtitle", result->transform(), {0, 420}, {900, 60}, "You received", 40.0f);
    auto content = Element("Content", result->transform(), {0, 40}, {900, 620});
    auto rewardGrid = content->gameObject().AddComponent<GridLayoutGroup>();
    rewardGrid->cellSize = {160, 240};
    rewardGrid->spacing = {16, 16};
    rewardGrid->childAlignment = {0.5f, 0.5f};
    rewardGrid->constraint = GridConstraint::FixedColumnCount;
    rewardGrid->constraintCount = 5;
    auto ending = result->AddComponent<TradingEndingUI>();
    ending->RewardImg = RewardImageTemplate();
    ending->Content = Ref<GameObject>(content->gameObject());
    auto drag = result->AddComponent<DragOnTouch>();
    drag->ImagePosition = Ref<Transform>(content->transform());
    drag->min = -300.0f;
    drag->max = 300.0f;
    TextButton("GoRunButton", result->transform(), {0, -560}, {420, 130}, art::kButtonGreen, "Continue")
        ->onClick.AddPersistentListener(ending.get(), &TradingEndingUI::GoRun);
    result->SetActive(false);

    // A refusal: back to the run the same way, interstitial request included
    auto failed = FullScreenPanel("TradeFailedUI", canvas);
    Label("Title", failed->transform(), {0, 300}, {900, 100}, "No deal", 64.0f);
    Label("Message", failed->transform(), {0, 160}, {900, 60}, "The trade was called off.", 40.0f);
    TextButton("GoRunButton", failed->transform(), {0, -200}, {420, 130}, art::kButtonGreen, "Back to the run")
        ->onClick.AddPersistentListener(ending.get(), &TradingEndingUI::GoRun);
    failed->SetActive(false);

    // [SECTION] Wiring
    trade->valueSlider = valueSlider;
    trade->animationManager = anim;
    trade->tradeUIManager = switcher;
    trade->Table = table;
    trade->enemy = enemy;
    trade->ScamCard = CardTemplate("ScamCard", Rgb(1.0f, 0.92f, 0.7f));
    trade->ThrowPoint = playerThrow;
    trade->GroundPoint = playerGround;
    trade->EndingUI = result;
    tradeUi->tradeEndingUI = failed;

    enemy->tradeManager = trade;
    enemy->animationManager = anim;
    enemy->EnemyArm = anim->EnemyArm;
    enemy->ThrowPoint = enemyThrow;
    enemy->GroundPoint = enemyGround;
    enemy->Card = cardTemplate;
    enemy->ScamCard = CardTemplate("EnemyScamCard", Rgb(1.0f, 0.8f, 0.8f));
}

} // namespace velmoro::game
