#include "game/scenes/GameScene.h"

#include <string>

#include "game/art/ArtNames.h"
#include "engine/ui/Ui.h"
#include "game/ads/BannerArea.h"
#include "game/content/Strings.h"
#include "game/core/CardManager.h"
#include "game/run/BackgroundScroll.h"
#include "game/run/GameManager.h"
#include "game/run/MapSpawner.h"
#include "game/run/RunFeedback.h"
#include "game/run/Player.h"
#include "game/run/StageText.h"
#include "game/run/UIManager.h"
#include "game/scenes/CollectionPanels.h"
#include "game/scenes/GameSceneEnd.h"
#include "game/scenes/Runner.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/SettingsPanel.h"
#include "game/scenes/Tracks.h"
#include "game/ads/AddAdToAllButtons.h"
#include "game/util/PulsingTweener.h"
#include "game/scenes/UiBuild.h"
#include "game/services/ReviewPanel.h"

namespace velmoro::game {

namespace {

using namespace game::ui;

// [SECTION] The heads-up display

// The height of the heads-up display's top bar (canvas units)
constexpr float kTopBarHeight = 140.0f;

// A full-screen panel that blocks the stage behind it: a plain dim to every corner
Ref<GameObject> DimPanel(const std::string& name, Transform& parent, bool active) {
    return ObjectOf(Panel(name, parent, Color{0.02f, 0.0f, 0.08f, 0.7f}, active));
}

// A label with a dark copy under it, down and to the right, so it reads over the bright track
Ref<TextLabel> ShadowedLabel(const std::string& name, Transform& parent, glm::vec2 pos, glm::vec2 size,
                             const std::string& text, float fontSize, Anchor anchor = kCentre) {
    auto shadow = Label(name + "Shadow", parent, pos + glm::vec2(5, -6), size, text, fontSize, anchor);
    shadow->color = Color{0.05f, 0.02f, 0.12f, 0.9f};
    auto label = Label(name, parent, pos, size, text, fontSize, anchor);
    shadow->gameObject().AddComponent<LabelShadow>()->source = label;
    return label;
}

// The first stage's hint: a hand sweeping left and right over the road until the first drag
void DragHintOverlay(Transform& hud) {
    auto hint = Element("DragHint", hud, {0, -380}, {700, 360});
    auto hand = Picture("Hand", hint->transform(), {0, 40}, {220, 220}, art::kHintHand);
    hand->raycastTarget = false;
    ShadowedLabel("Text", hint->transform(), {0, -130}, {700, 90}, Text("hud.drag_hint"), 60);
    auto component = hint->gameObject().AddComponent<DragHint>();
    component->hand = hand->rectTransform();
}

// A tutorial card over the stage; a tap anywhere puts it away
Ref<GameObject> Tutorial(const std::string& name, Transform& parent, const std::string& text) {
    auto panel = DimPanel(name, parent, false);
    Picture("Hint", panel->transform(), {0, 220}, {260, 260}, art::kHintHand);
    ShadowedLabel("Text", panel->transform(), {0, -80}, {860, 300}, text, 52);
    Label("TapToClose", panel->transform(), {0, -360}, {860, 80}, Text("tutorial.tap_to_continue"), 36);
    auto closer = panel->AddComponent<Button>();
    closer->onClick.AddPersistentListener([panel] {
        if (panel) panel->SetActive(false);
    });
    return panel;
}

// The gem counter, in the tree game/run/HudLayout.h names
Ref<GameObject> GemCounter(Transform& bar) {
    auto counter = Element("gemCounter", bar, {-150, -15}, {230, 110}, kTopRight);
    auto plate = Picture("Plate", counter->transform(), {0, 0}, {0, 0}, art::kButtonBlue, Color::white(), kStretch);
    Picture("Icon", plate->transform(), {10, 0}, {72, 72}, art::kIconGem, Color::white(), kLeft);
    auto count = Label("Count", plate->transform(), {36, 0}, {-84, 0}, "0", 52, kStretch);
    auto countUp = counter->gameObject().AddComponent<GemCountUp>();
    countUp->label = count;
    countUp->plate = Ref<Transform>(plate->transform());
    return ObjectOf(counter);
}

void BuildHud(UIManager& ui, GameManager& gm) {
    auto hud = RootCanvas("HUD", 0);
    Transform& h = hud->transform();

    // The top bar: the camera's horizon lies below it, so no button ever stands over the road,
    // where the next gates come into view. Book, Epic and Pack on the left, the stage title in the
    // middle, gems and the gear on the right.
    auto barPlate = Picture("TopBar", h, {0, 0}, {0, kTopBarHeight}, "", Color{0.05f, 0.02f, 0.14f, 0.55f}, kTop);
    barPlate->raycastTarget = false;
    barPlate->GetComponent<RectTransform>()->SetAnchors({0, 1}, {1, 1});
    Transform& bar = barPlate->transform();
    auto counter = GemCounter(bar);
    // The stage label: "Stage 1" on the first stage
    ShadowedLabel("StageText", bar, {-25, -15}, {200, 110}, "", 44, kTop)->gameObject().AddComponent<StageText>();
    DragHintOverlay(h);

    auto collection = TextButton("CollectionButton", bar, {20, -15}, {150, 110}, art::kButtonYellow, Text("hud.book"), 42, kTopLeft);
    auto epic = TextButton("EpicCollectionButton", bar, {180, -15}, {150, 110}, art::kButtonYellow, Text("hud.epic"), 42, kTopLeft);
    auto cardPack = TextButton("CardPackButton", bar, {340, -15}, {150, 110}, art::kButtonGreen, Text("hud.pack"), 42, kTopLeft);
    // Above the banner
    const float bottomRow = BannerHeight() + kHudBottomRowGap;
    const glm::vec2 bottomButton{300, kHudBottomRowHeight};
    auto trade = TextButton("TradeButton", h, {-260, bottomRow}, bottomButton, art::kButtonGreen, Text("hud.trade"), 44, kBottom);
    trade->onClick.AddPersistentListener(&ui, &UIManager::StartTrade);
    auto merge = TextButton("favorBtn", h, {260, bottomRow}, bottomButton, art::kButtonRed, Text("hud.merge"), 44, kBottom);
    merge->onClick.AddPersistentListener(&gm, &GameManager::GoToMerge);

    auto tutoOne = Tutorial("TutoOneUI", h,
Text("tutorial.one"));
    auto tutoTwo = Tutorial("tutoTwoUI", h,
Text("tutorial.two"));

    // The rating prompt, offered once at stage 2: a sheet of its own with its two buttons, over a
    // dim deep enough that the stage does not show through
    auto reviewPanel = ObjectOf(Panel("ReviewPanel", h, Color{0.02f, 0.0f, 0.08f, 0.88f}, false));
    auto sheet = Picture("Sheet", reviewPanel->transform(), {0, 0}, {900, 600}, "", Color{0.96f, 0.95f, 0.99f, 1.0f});
    Picture("Stars", sheet->transform(), {0, 190}, {120, 120}, art::kIconStar)->raycastTarget = false;
    Label("Text", sheet->transform(), {0, 20}, {820, 200}, Text("review.text"), 52)->color = Color{0.12f, 0.1f, 0.2f, 1.0f};
    auto yes = TextButton("YesButton", sheet->transform(), {-200, -190}, {320, 130}, art::kButtonGreen, Text("review.yes"), 44);
    auto no = TextButton("NoButton", sheet->transform(), {200, -190}, {320, 130}, art::kButtonGrey, Text("review.no"), 44);
    auto review = reviewPanel->AddComponent<ReviewPanel>();
    review->yesBtn = yes;
    review->noBtn = no;

    // Panels whose screens come with the stage result, the card packs and the trade; they start hidden
    auto ending = DimPanel("EngindUI", h, false);
    auto endingTwo = DimPanel("EndingUITwo", h, false);
    auto rewardPanel = DimPanel("RewardPanel", h, false);
    auto cardPackPanel = DimPanel("CardPackButtonPannel", h, false);
    auto tradeEnding = DimPanel("tradeEndingUI", h, false);

    auto gacha = RootCanvas("GachaCanvas", 10);
    gacha->SetActive(false);

    // The display shows once the stage is set up (end of the first frame)
    hud->SetActive(false);

    ui.TutoOneUI = tutoOne;
    ui.CollectionButton = ObjectOf(collection);
    ui.EpicCollectionButton = ObjectOf(epic);
    ui.EngindUI = ending;
    ui.canvas = hud;
    ui.TradeButton = ObjectOf(trade);
    ui.ReviewPanel = reviewPanel;
    ui.EndingUITwo = endingTwo;
    ui.tutoTwoUI = tutoTwo;
    ui.GachaCanvas = gacha;
    ui.RewardPanel = rewardPanel;
    ui.CardPackButton = ObjectOf(cardPack);
    ui.CardPackButtonPannel = cardPackPanel;
    ui.tradeEndingUI = tradeEnding;
    ui.favorBtn = ObjectOf(merge);
    ui.gemCounter = counter;

    // Idle pulses on the two buttons that lead somewhere new; the two scene changes may show an
    // interstitial (the pack button's own rewarded ad must not meet one)
    for (auto* button : {cardPack.get(), merge.get()}) {
        auto pulse = button->gameObject().AddComponent<PulsingTweener>();
        pulse->pulsingPower = 1.08f;
        pulse->Duration = 0.6f;
    }
    trade->gameObject().AddComponent<AddAdToAllButtons>();
    merge->gameObject().AddComponent<AddAdToAllButtons>();
    BuildSettingsPanel(h);
    // The tutorials and the rating prompt cover the whole display, the gear included
    for (auto* panel : {&tutoOne, &tutoTwo, &reviewPanel}) (*panel)->transform().SetAsLastSibling();
    AddClickSounds(*hud);
}

// [SECTION] Scenery

// A backdrop behind the world (a screen canvas with a negative sorting order): the repeating tile
// drifts slowly down and across, so the sky moves while the card runs
void BuildBackground() {
    auto canvas = RootCanvas("Background", -10);
    auto image = RawPicture("Pattern", canvas->transform(), {0, 0}, {0, 0}, kStretch);
    image->texture = Assets::GetTexture(art::kBackgroundTile);
    image->uvRect = {0, 0, 2.0f, 2.0f * 1920.0f / 1080.0f};   // tiles of 540 pixels
    auto scroll = canvas->AddComponent<BackgroundScroll>();
    scroll->pattern = image;
    scroll->offsetX = 0.02f;
    scroll->offsetY = 0.08f;
}

} // namespace

void BuildGameScene() {
    auto controller = GameObject::Create("GameManager");
    auto gm = controller->AddComponent<GameManager>();
    auto ui = controller->AddComponent<UIManager>();
    auto cards = controller->AddComponent<CardManager>();

    FillCardManager(*cards);
    EventSystemObject();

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
