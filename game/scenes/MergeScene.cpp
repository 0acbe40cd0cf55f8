/*
 * Builds the merge screen in code: the controllers first, then the canvas parts, which are wired
 * to them as they are made. The merge content sits in a static holder and is handed to the
 * builders that need it; its characters are tied to the card roster by name. BuildControllers has
 * to run first, because the later builders store their pictures, labels and buttons in the
 * FavorabilityManager, its MergeFeedback and the SlotManager. Several of these parts are found by
 * child index rather than by name, so the order in which elements are created matters as much as
 * their position.
 */
#include "game/content/Strings.h"
#include "game/scenes/MergeScene.h"

#include <string>
#include <vector>

#include "engine/anim/Camera.h"
#include "engine/anim/ParticleSystem.h"
#include "game/art/ArtNames.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Ui.h"
#include "game/merge/FavorabilityGauge.h"
#include "game/merge/FavorabilityManager.h"
#include "game/merge/MergableUI.h"
#include "game/merge/MergeFeedback.h"
#include "game/merge/SlotManager.h"
#include "game/merge/TokenDataManager.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/UiBuild.h"
#include "game/util/PulsingTweener.h"

namespace velmoro::game {

namespace {

using game::ui::Element;
using game::ui::Label;
using game::ui::Picture;
using game::ui::Stretch;

// The merge content with the result of its last load; while the flag is false, MergeContentData
// tries to load again at each call.
struct Loaded {
    bool done = false;
    MergeContent merge;
};
// A function-local static, made at first use and kept until the program ends, so building this
// screen a second time reuses the content already loaded.
Loaded& Merge() {
    static Loaded loaded;
    return loaded;
}

// Keeps the roster's order, since MergeRosterIndex returns a position in this list and the art
// functions are called with that number.
std::vector<std::string> RosterNames() {
    std::vector<std::string> names;
    for (const auto& p : CardsContent().players) names.push_back(p.name);
    return names;
}

// [SECTION] Layout (canvas units, from the screen's centre)

constexpr glm::vec2 kCharacterAt{0, 540};
// The same 3:4 shape as the 720 x 960 picture in the illustration viewer: 400 * 4 / 3 is 533.
constexpr glm::vec2 kCharacterSize{400, 533};
constexpr float kGaugeY = 140.0f;
constexpr glm::vec2 kGaugeSize{600, 34};
constexpr int kBoardColumns = 4;
// Cell and gap make a step of 155, so the four columns have their centres at x = -232.5, -77.5,
// 77.5 and 232.5, and a row of cells is 608 wide.
constexpr float kCell = 143.0f;
constexpr float kCellGap = 12.0f;
constexpr float kBoardTop = 40.0f;   // the top edge of the board's first row
// The banner ad covers the screen below -810
constexpr glm::vec2 kBuyAt{-190, -700};
// Right of the Buy button, its hand in the gap between them, clear of the screen's right edge
constexpr glm::vec2 kHintAt{300, -700};
// The bubble runs from x = 300 - 220 = 80 to 520. The Buy button ends at -190 + 200 = 10, and the
// hand covers 35 to 135, so a wider bubble or button would close the gap.
constexpr glm::vec2 kHintSize{440, 120};
const Color kPanelShade{0.05f, 0.03f, 0.1f, 0.8f};
// A token's level badge: wide enough for "MAX"
constexpr glm::vec2 kBadgeAt{38, -46};
constexpr glm::vec2 kBadgeSize{70, 46};
constexpr glm::vec2 kNoticeAt{0, -250};

// The plate is both the tap area and the graphic the Button works on. No listener is attached
// here; callers add theirs to the returned button.
Ref<Button> TextButton(const std::string& name, Transform& parent, glm::vec2 at, glm::vec2 size, const std::string& plate,
                       const std::string& caption, float fontSize = 44.0f) {
    auto image = Picture(name, parent, at, size, plate);
    auto button = image->gameObject().AddComponent<Button>();
    button->targetGraphic = image;
    Label("Label", image->transform(), {0, 0}, size, caption, fontSize);
    return button;
}

// A hint bubble that lets the pointer through: an arrow hand and a line of text
Ref<GameObject> Hint(const std::string& name, Transform& canvas, glm::vec2 at, const std::string& text) {
    auto bubble = Picture(name, canvas, at, kHintSize, art::kButtonYellow);
    bubble->raycastTarget = false;
    // The hand at the bubble's left end, the text right of it
    Label("Text", bubble->transform(), {62, 4}, {kHintSize.x - 150, kHintSize.y - 10}, text, 34.0f)->color = ui::kCaptionOnYellow;
    Picture("Hand", bubble->transform(), {-kHintSize.x / 2 + 5, -30}, {100, 100}, art::kHintHand)->raycastTarget = false;
    bubble->gameObject().SetActive(false);
    return Ref<GameObject>(bubble->gameObject());
}

// A full-screen panel that a tap anywhere on it closes
Ref<GameObject> ClosingPanel(const std::string& name, Transform& canvas) {
    auto panel = Stretch(name, canvas);
    auto shade = panel->gameObject().AddComponent<Image>();
    shade->color = kPanelShade;
    auto button = panel->gameObject().AddComponent<Button>();
    button->targetGraphic = shade;
    Ref<GameObject> self(panel->gameObject());
    // The panel is hidden, not destroyed, so the same object can be shown again. The listener
    // holds a Ref to it and tests that before use.
    button->onClick.AddPersistentListener([self] {
        if (self) self->SetActive(false);
    });
    self->SetActive(false);
    return self;
}

// The bar, and one marker per grade as the gauge expects them: child 0 the highlight particles,
// child 1 the target's number, child 2 the button (child 0 its heart, child 1 the lock cover
// with the lock icon as its child 0)
Ref<Slider> Gauge(const std::string& name, Transform& parent, glm::vec2 at, const std::vector<float>& targets,
                  bool buttons, Ref<Transform>& markers) {
    auto bar = Picture(name, parent, at, kGaugeSize, "", Color{0.25f, 0.12f, 0.22f, 0.9f});
    bar->raycastTarget = false;
    auto fill = Stretch("Fill", bar->transform());
    auto fillImage = fill->gameObject().AddComponent<Image>();
    fillImage->color = Color{1.0f, 0.4f, 0.6f, 1};
    fillImage->raycastTarget = false;
    auto slider = bar->gameObject().AddComponent<Slider>();
    slider->fillRect = fill;
    // The bar only displays: with interaction off its value changes from code, not from a drag.
    slider->SetInteractable(false);
    auto row = Element("Markers", bar->transform(), {0, 0}, kGaugeSize);
    markers = Ref<Transform>(row->transform());
    for (size_t i = 0; i < targets.size(); ++i) {
        // Marker i belongs to targets[i]. All are created at the row's centre and not spread along
        // the bar here; the caller gets the row through `markers`.
        auto marker = Element("Marker" + std::to_string(i), row->transform(), {0, 0}, {96, 96});
        auto glow = Element("Highlight", marker->transform(), {0, 0}, {96, 96});
        auto particles = glow->gameObject().AddComponent<ParticleSystem>();
        particles->playOnAwake = false;
        particles->startColor = Color{1, 0.8f, 0.9f, 1};
        // The number is cut to a whole, not rounded: a target of 12.5 would read 12, while the
        // check in BuildGauge compares with the full value.
        Label("Target", marker->transform(), {0, -64}, {120, 36}, std::to_string(static_cast<int>(targets[i])), 28.0f);
        auto heart = Picture("Button", marker->transform(), {0, 0}, {84, 84}, art::kIconHeart);
        if (buttons) heart->gameObject().AddComponent<Button>()->targetGraphic = heart;
        else heart->raycastTarget = false;
        // Has to be created before the cover, because BuildGauge looks for the cover as child 1 of
        // the heart. With alpha 0 it starts out invisible.
        Picture("Glow", heart->transform(), {0, 0}, {60, 60}, "", Color{1, 1, 1, 0})->raycastTarget = false;
        auto cover = Picture("Lock", heart->transform(), {0, 0}, {84, 84}, art::kButtonGrey, Color{0.2f, 0.15f, 0.25f, 0.85f});
        // Off here for the sake of the tutorial's copy; BuildGauge turns it on again for the real
        // gauge.
        cover->raycastTarget = false;
        Picture("LockIcon", cover->transform(), {0, 0}, {54, 54}, art::kIconLock)->raycastTarget = false;
    }
    return slider;
}


// [SECTION] Builders, one per part of the screen

Ref<FavorabilityManager> BuildControllers(const MergeContent& content, Ref<SlotManager>& slotManager) {
    // The token sets first (the surviving manager takes them the first time)
    auto tokens = GameObject::Create("TokenDataManager")->AddComponent<TokenDataManager>();
    // One set per character, in content order, so a character's index finds its tokens too.
    for (const auto& c : content.characters) {
        FavorItem set;
        for (const auto& t : c.tokens) set.ItemSet.push_back({t.level, Assets::GetSprite(art::MergeToken(t.level)), t.favorValue});
        tokens->ItemSetList.push_back(std::move(set));
    }
    tokens->spawnCosts = content.spawnCosts;

    auto controller = GameObject::Create("FavorabilityManager");
    slotManager = GameObject::Create("SlotManager")->AddComponent<SlotManager>();
    auto favor = controller->AddComponent<FavorabilityManager>();
    const int grades = static_cast<int>(content.favorGradeTargetList.size());
    for (int i = 0; i < static_cast<int>(content.characters.size()); ++i) {
        // Two numberings meet here: i is the position in the merge content and becomes charNo,
        // while `who` is the position in the card roster and picks the art. Swapping them would
        // show another character's pictures wherever the two orders differ.
        const int who = MergeRosterIndex(i);
        M_Character c;
        c.charNo = i;
        c.maxFavor = content.characters[static_cast<size_t>(i)].maxFavor;
        // One portrait and one illustration per grade target, so four targets ask for grades 0 to
        // 3.
        for (int g = 0; g < grades; ++g) {
            c.charImgList.push_back(Assets::GetSprite(art::MergePortrait(who, g)));
            c.charIllustList.push_back(Assets::GetSprite(art::MergeIllustration(who, g)));
        }
        favor->charDataList.push_back(std::move(c));
        favor->backImgList.push_back(Assets::GetSprite(art::MergeBackground(who)));
    }
    favor->favorGradeTargetList = content.favorGradeTargetList;
    favor->favorabilityList = content.favorabilityList;
    favor->favorGradetList = content.favorGradetList;
    favor->slotStateList = content.slotStateList;
    favor->slotstatesList = content.slotstatesList;
    for (const auto& c : content.characters) favor->charNames.push_back(c.name);
    controller->AddComponent<MergeFeedback>();
    // Must be set before the canvas is built: the arrows and the locked slots copy this reference,
    // and the top bar, gauge, board and buying builders write through it.
    favor->feedback = controller->GetComponent<MergeFeedback>();
    return favor;
}

// Returns the canvas's transform as the parent for the parts that follow. The event system and its
// input module turn pointer input into the taps and drags that the elements answer.
Transform& BuildCanvas() {
    auto cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AddComponent<Camera>()->backgroundColor = Color{0.3f, 0.15f, 0.3f, 1};
    auto canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    auto eventSystem = GameObject::Create("EventSystem");
    eventSystem->AddComponent<EventSystem>();
    eventSystem->AddComponent<StandaloneInputModule>();
    return canvasObject->transform();
}

// A frame of four bright bars round an element, hidden: shown while a dragged token would land there
void DropHighlight(Transform& parent, glm::vec2 size) {
    auto frame = Element("DropHighlight", parent, {0, 0}, size);
    constexpr float kBar = 8.0f;
    const Color glow{1.0f, 0.9f, 0.3f, 1};
    // Each bar lies just inside the edge: for a cell of 143 the top bar is centred at 71.5 - 4 =
    // 67.5 and covers 63.5 to 71.5. The bars ignore the pointer, so a drop meets the element and
    // not its frame.
    Picture("Top", frame->transform(), {0, size.y / 2 - kBar / 2}, {size.x, kBar}, "", glow)->raycastTarget = false;
    Picture("Bottom", frame->transform(), {0, -size.y / 2 + kBar / 2}, {size.x, kBar}, "", glow)->raycastTarget = false;
    Picture("Left", frame->transform(), {-size.x / 2 + kBar / 2, 0}, {kBar, size.y}, "", glow)->raycastTarget = false;
    Picture("Right", frame->transform(), {size.x / 2 - kBar / 2, 0}, {kBar, size.y}, "", glow)->raycastTarget = false;
    frame->gameObject().SetActive(false);
}

// A switch arrow with the cover that answers a tap while it is off
Ref<Button> Arrow(const std::string& name, Transform& canvas, glm::vec2 at, const std::string& caption, FavorabilityManager& favor) {
    auto arrow = TextButton(name, canvas, at, {120, 160}, art::kButtonBlue, caption, 72.0f);
    // Alpha 0 makes the cover invisible, yet it is still a picture that can take a tap. It spans
    // the whole arrow, so no part of the arrow is left uncovered.
    auto cover = Picture("Refusal", arrow->transform(), {0, 0}, {120, 160}, "", Color{1, 1, 1, 0});
    auto refusal = cover->gameObject().AddComponent<RefusedTap>();
    refusal->control = arrow;
    refusal->cover = cover;
    refusal->feedback = favor.feedback;
    refusal->line = Text("merge.arrow_locked");
    return arrow;
}

// The character large at the top: its picture (the drop target of a feed; a tap shows a passing
// mood), its name, "Complete", and the switch arrows beside it
void BuildCharacter(Transform& canvas, FavorabilityManager& favor) {
    auto background = Stretch("Background", canvas)->gameObject().AddComponent<Image>();
    background->raycastTarget = false;
    favor.backgroundImg = background;

    // Placed 20 lower and made 40 larger than the character: the top is at 520 + 286.5 = 806.5,
    // level with the picture's, and the plate shows 20 at each side and 40 below.
    auto stage = Picture("CharacterStage", canvas, kCharacterAt + glm::vec2(0, -20), kCharacterSize + glm::vec2(40, 40), art::kButtonGrey,
                         Color{1, 1, 1, 0.35f});
    stage->raycastTarget = false;
    auto character = Picture("Character", canvas, kCharacterAt, kCharacterSize, "");
    character->gameObject().tag = "Character";
    auto feedFx = Element("FeedEffect", character->transform(), {0, -200}, {100, 100});   // child 0
    auto feedParticles = feedFx->gameObject().AddComponent<ParticleSystem>();
    // With looping off as well, the effect waits to be played and then runs for one second.
    feedParticles->playOnAwake = false;
    feedParticles->looping = false;
    feedParticles->duration = 1.0f;
    feedParticles->colorChoices = {Color{1, 0.4f, 0.6f, 1}, Color{1, 0.85f, 0.3f, 1}};
    // Comes after the feed effect, which has to stay child 0.
    DropHighlight(character->transform(), kCharacterSize);
    auto tapCharacter = character->gameObject().AddComponent<Button>();
    tapCharacter->targetGraphic = character;
    tapCharacter->onClick.AddPersistentListener(&favor, &FavorabilityManager::TapCharacter);
    favor.cur_characterImg = character;

    auto nameplate = Picture("Nameplate", canvas, kCharacterAt + glm::vec2(0, -290), {340, 72}, art::kButtonRed);
    nameplate->raycastTarget = false;
    favor.charName = Label("Name", nameplate->transform(), {0, 0}, {340, 72}, "", 42.0f);
    auto complete = Picture("CompleteBadge", canvas, kCharacterAt + glm::vec2(0, 240), {300, 72}, art::kButtonYellow);
    complete->raycastTarget = false;
    Label("Label", complete->transform(), {0, 0}, {300, 72}, Text("merge.complete"), 44.0f)->color = ui::kCaptionOnYellow;
    complete->gameObject().SetActive(false);
    favor.completeBadge = Ref<GameObject>(complete->gameObject());

    auto prev = Arrow("PrevCharButton", canvas, kCharacterAt + glm::vec2(-420, 0), "<", favor);
    prev->onClick.AddPersistentListener(&favor, &FavorabilityManager::ChangePrevChar);
    auto next = Arrow("NextCharButton", canvas, kCharacterAt + glm::vec2(420, 0), ">", favor);
    next->onClick.AddPersistentListener(&favor, &FavorabilityManager::ChangeNextChar);
    auto invite = next->gameObject().AddComponent<PulsingTweener>();
    invite->pulsingPower = 1.12f;
    // Starts switched off, so the arrow stands still until the pulse is enabled. It sits on the
    // next arrow only, where it can be reached through nextCharBtn.
    invite->SetEnabled(false);
    favor.prevCharBtn = Ref<GameObject>(prev->gameObject());
    favor.nextCharBtn = Ref<GameObject>(next->gameObject());
}

void BuildTopBar(Transform& canvas, FavorabilityManager& favor) {
    auto back = TextButton("BackButton", canvas, {-400, 870}, {220, 110}, art::kButtonGreen, Text("merge.back"));
    back->onClick.AddPersistentListener(&favor, &FavorabilityManager::BackToMain);
    auto gemPlate = Picture("GemCounter", canvas, {380, 870}, {260, 100}, art::kButtonGrey, Color{0.2f, 0.1f, 0.25f, 0.85f});
    gemPlate->raycastTarget = false;
    Picture("GemIcon", gemPlate->transform(), {-85, 0}, {70, 70}, art::kIconGem)->raycastTarget = false;
    favor.gem_Tmp = Label("Count", gemPlate->transform(), {35, 0}, {170, 90}, "0", 48.0f);
    // The count's label goes to the manager and the plate as a whole to the feedback, so text and
    // plate can be handled apart.
    favor.feedback->gemCounter = Ref<Transform>(gemPlate->transform());
}

// The bar with its markers, the flying heart of an unlock, and the "+N" heart of a feed
void BuildGauge(Transform& canvas, FavorabilityManager& favor, const MergeContent& content) {
    auto gaugeObject = GameObject::Create("FavorabilityGauge", &canvas);
    gaugeObject->AddComponent<RectTransform>();
    auto gauge = gaugeObject->AddComponent<FavorabilityGauge>();
    // Gauge hands back the marker row through its last argument, so `btns` is filled before the
    // loop below walks it.
    gauge->favorSlider = Gauge("FavorSlider", canvas, {0, kGaugeY}, content.favorGradeTargetList, true, gauge->btns);
    // A tap on a locked marker says what opens it
    for (int i = 0; i < gauge->btns->childCount() && static_cast<size_t>(i) < content.favorGradeTargetList.size(); ++i) {
        // From marker i to its button (child 2) and on to the lock cover (child 1). An element
        // added earlier in Gauge would shift these indices and put the refusal on the wrong
        // picture.
        Transform& lock = gauge->btns->GetChild(i).GetChild(2).GetChild(1);
        auto cover = lock.gameObject().GetComponent<Image>();
        cover->raycastTarget = true;
        auto refusal = lock.gameObject().AddComponent<Button>();
        refusal->targetGraphic = cover;
        Ref<Transform> icon(lock.GetChild(0));
        Ref<FavorabilityManager> manager(&favor);
        const float target = content.favorGradeTargetList[static_cast<size_t>(i)];
        const std::string line = Text("merge.grade_locked", static_cast<int>(target));
        // Captures by value, as the listener runs long after this function has returned. With a
        // target of 50, a favor of 49 is refused with the line, while 50 counts as reached and
        // opens picture i.
        refusal->onClick.AddPersistentListener([manager, icon, line, target, i] {
            if (!manager) return;
            // Reached while its unlock still plays: the cover is on its way out, the picture is there
            if (manager->GetFavor() >= target) return manager->ShowCharIllust(i);
            if (manager->feedback) manager->feedback->Refuse(icon.get(), line);
        });
    }
    auto heart = Picture("HeartEffect", canvas, {0, kGaugeY}, {80, 80}, art::kIconHeart);
    heart->raycastTarget = false;
    heart->transform().SetLocalScale(glm::vec3(FavorabilityGauge::kHeartScale));
    heart->gameObject().SetActive(false);
    gauge->heartEffect = Ref<Transform>(heart->transform());
    favor.fGauge = gauge;

    auto gain = Picture("GainHeart", canvas, {0, kGaugeY}, {110, 100}, art::kIconHeart);
    gain->raycastTarget = false;
    Label("Value", gain->transform(), {0, 4}, {110, 60}, "+0", 38.0f);   // child 0
    gain->gameObject().SetActive(false);
    favor.feedback->gainHeart = Ref<Transform>(gain->transform());
    favor.feedback->gainTarget = Ref<Transform>(gauge->favorSlider->transform());
}

// Child i of "Slots" is slot i, its child 0 the token
void BuildBoard(Transform& canvas, FavorabilityManager& favor, SlotManager& slotManager, const MergeContent& content) {
    const float step = kCell + kCellGap;
    // Rounds up, so a partly filled last row counts: 10 slots give 13 / 4 = 3 rows, 8 slots give
    // 11 / 4 = 2.
    const int rows = (content.slots + kBoardColumns - 1) / kBoardColumns;
    // The half gap makes up for the gap that the last row does not need. With three rows the cells
    // run from 40 down to -413, and the plate's centre is 40 - 232.5 + 6 = -186.5, which leaves a
    // margin of 21 all round.
    auto boardPlate = Picture("Board", canvas, {0, kBoardTop - 0.5f * step * static_cast<float>(rows) + 0.5f * kCellGap},
                              {step * kBoardColumns + 30, step * static_cast<float>(rows) + 30}, "", Color{0.15f, 0.08f, 0.2f, 0.55f});
    boardPlate->raycastTarget = false;
    // Zero-sized and at the canvas's centre, so slot positions use the same units as the layout
    // constants. Adding anything but slots to it would break the match between child index and
    // slotID.
    auto slotsRoot = Element("Slots", canvas, {0, 0}, {0, 0});
    favor.slots = Ref<Transform>(slotsRoot->transform());
    for (int i = 0; i < content.slots; ++i) {
        const int col = i % kBoardColumns, row = i / kBoardColumns;
        // The first row's centre is 40 - 77.5 + 6 = -31.5, which puts its cells' top edge exactly
        // at kBoardTop. Slot 5 is column 1, row 1, and lands at (-77.5, -186.5).
        const glm::vec2 at{(static_cast<float>(col) - 0.5f * (kBoardColumns - 1)) * step,
                           kBoardTop - (static_cast<float>(row) + 0.5f) * step + 0.5f * kCellGap};
        const bool locked = content.IsLocked(i);
        auto cell = Picture("Slot" + std::to_string(i), slotsRoot->transform(), at, {kCell, kCell}, "",
                            locked ? Color{0.1f, 0.05f, 0.12f, 0.8f} : Color{1, 0.92f, 0.96f, 0.55f});
        auto slot = cell->gameObject().AddComponent<Slot>();
        // The same i is the slotID, the child index under "Slots" and the index in
        // slotManager.slots, so the three have to stay in step.
        slot->slotID = i;
        slot->isLocked = locked;

        // Even a locked cell gets its token, hidden, so child 0 is the token for every slot. The
        // level 1 art and text are only starting values.
        auto tokenImage = Picture("Token", cell->transform(), {0, 0}, {kCell - 16, kCell - 16}, art::MergeToken(1));
        auto token = tokenImage->gameObject().AddComponent<Token>();
        token->tokenImage = tokenImage;
        auto badge = Picture("Badge", tokenImage->transform(), kBadgeAt, kBadgeSize, art::kButtonRed);
        badge->raycastTarget = false;
        token->levelText = Label("Level", badge->transform(), {0, 0}, kBadgeSize, "1", 24.0f);
        tokenImage->gameObject().AddComponent<CanvasGroup>();
        tokenImage->gameObject().AddComponent<MergableUI>()->thisToken = token;
        tokenImage->gameObject().SetActive(false);
        slotManager.slots.push_back(slot);

        if (locked) {
            // A cell's child 1 depends on its state: the lock panel here, the drop highlight on an
            // open cell. A locked cell gets no highlight at all.
            auto panel = Element("LockPanel", cell->transform(), {0, 0}, {kCell, kCell});
            auto ui = panel->gameObject().AddComponent<SlotUI>();
            ui->lockPanelParent = Ref<GameObject>(panel->gameObject());
            auto lock = Picture("Lock", panel->transform(), {0, 12}, {64, 64}, art::kIconLock);
            ui->adIcon = Ref<GameObject>(lock->gameObject());
            ui->costText = Ref<GameObject>(Label("CostText", panel->transform(), {0, -46}, {kCell, 34}, Text("merge.locked"), 24.0f)->gameObject());
            // A tap anywhere on the cell shakes its lock and says so
            auto tap = cell->gameObject().AddComponent<Button>();
            tap->targetGraphic = cell;
            Ref<MergeFeedback> feedback = favor.feedback;
            Ref<Transform> icon(lock->transform());
            // The text is looked up at each tap, unlike the arrows' line, which is fetched once
            // when the scene is built.
            tap->onClick.AddPersistentListener([feedback, icon] {
                if (feedback) feedback->Refuse(icon.get(), Text("merge.slot_locked"));
            });
        } else {
            DropHighlight(cell->transform(), {kCell, kCell});
        }
    }

    // The sparkles of a merge, over the board
    auto burst = Element("MergeBurst", canvas, {0, 0}, {0, 0});
    // All eight start on one point under a zero-sized root, so moving the root moves them
    // together.
    for (int k = 0; k < 8; ++k)
        Picture("Sparkle" + std::to_string(k), burst->transform(), {0, 0}, {44, 44}, art::kFxSparkle)->raycastTarget = false;
    burst->gameObject().SetActive(false);
    favor.feedback->burst = Ref<Transform>(burst->transform());
}

void BuildBuying(Transform& canvas, FavorabilityManager& favor) {
    auto buy = Picture("BuyButton", canvas, kBuyAt, {400, 130}, art::kButtonGreen);
    auto buyButton = buy->gameObject().AddComponent<Button>();
    buyButton->targetGraphic = buy;
    Label("Price", buy->transform(), {100, 0}, {90, 110}, "1", 52.0f);   // child 0: the price
    Label("Caption", buy->transform(), {-70, 0}, {200, 110}, Text("merge.buy"), 52.0f);
    Picture("GemIcon", buy->transform(), {158, 0}, {52, 52}, art::kIconGem)->raycastTarget = false;
    // Lives on the button's own object, so the raw pointer given to the listener belongs to a
    // component that shares the button's object.
    auto spawner = buy->gameObject().AddComponent<TokenSpawner>();
    buyButton->onClick.AddPersistentListener(spawner.get(), &TokenSpawner::SpawnTokenInRandomSlot);
    favor.buyBtn = Ref<GameObject>(buy->gameObject());

    // The short line of an answer, over the middle of the board
    auto notice = Picture("Notice", canvas, kNoticeAt, {640, 96}, art::kButtonGrey, Color{0.12f, 0.06f, 0.16f, 0.92f});
    notice->raycastTarget = false;
    favor.feedback->line = Label("Text", notice->transform(), {0, 0}, {620, 90}, "", 40.0f);
    notice->gameObject().SetActive(false);
    favor.feedback->linePanel = Ref<GameObject>(notice->gameObject());
}

// The three hints, the illustration tutorial with its copy of the gauge, and the illustration viewer
void BuildTutorials(Transform& canvas, FavorabilityManager& favor, const MergeContent& content) {
    // All three hints share one place, so showing two at once would stack them.
    favor.buyTuto = Hint("BuyTutorial", canvas, kHintAt, Text("merge.tuto_buy"));
    favor.mergeTuto = Hint("MergeTutorial", canvas, kHintAt, Text("merge.tuto_merge"));
    favor.giveTuto = Hint("GiveTutorial", canvas, kHintAt, Text("merge.tuto_give"));

    auto illustTut = ClosingPanel("IllustTutorial", canvas);
    Label("Title", illustTut->transform(), {0, 260}, {900, 90}, Text("merge.new_picture"), 64.0f);
    Label("Text", illustTut->transform(), {0, 150}, {900, 60}, Text("merge.new_picture_hint"), 40.0f);
    auto tutorialGauge = illustTut->AddComponent<TutorialGauge>();
    // Built by the same function from the same targets, so the copy matches the real gauge marker
    // for marker; `false` leaves its hearts without buttons.
    tutorialGauge->favorSlider = Gauge("TutorialSlider", illustTut->transform(), {0, 0}, content.favorGradeTargetList, false,
                                       tutorialGauge->btns);
    Picture("Hand", illustTut->transform(), {-150, -120}, {130, 130}, art::kHintTap)->raycastTarget = false;
    favor.showIllustTut = illustTut;

    auto viewer = ClosingPanel("IllustrationViewer", canvas);
    Label("Hint", viewer->transform(), {0, -700}, {900, 60}, Text("merge.tap_to_close"), 40.0f);   // child 0
    auto picture = Element("Illustration", viewer->transform(), {0, 0}, {720, 960});               // child 1
    // Lets the pointer through, so a tap on the picture goes straight to the panel that closes the
    // viewer.
    picture->gameObject().AddComponent<RawImage>()->raycastTarget = false;
    favor.showCurrentImg = viewer;
}

} // namespace

// A reload writes into the same static object, so references handed out by MergeContentData stay
// bound to it. The flag takes the newest result, so a failed reload clears it.
bool LoadMergeContent(const std::string& path) {
    Loaded& loaded = Merge();
    loaded.done = LoadMerge(path, RosterNames(), loaded.merge);
    return loaded.done;
}

// Loads on first use from the default path and returns the holder's content whether or not that
// worked; a caller that must know the outcome calls LoadMergeContent itself.
const MergeContent& MergeContentData() {
    if (!Merge().done) LoadMergeContent();
    return Merge().merge;
}

// Searches the roster for the merge character's name: with a roster of A, B, C and character 0
// named C, the result is 2. The index i is not checked, so it must be below the number of
// characters; a name the roster lacks gives 0.
int MergeRosterIndex(int i) {
    const auto names = RosterNames();
    const std::string& name = MergeContentData().characters[static_cast<size_t>(i)].name;
    for (size_t k = 0; k < names.size(); ++k)
        if (names[k] == name) return static_cast<int>(k);
    return 0;
}

// The controllers' handles are filled in part by part, so none of them is complete until the last
// builder returns. The background is made before the other canvas parts and the full-screen panels
// last, so that the panels lie over the rest when shown.
void BuildMergeScene() {
    const MergeContent& content = MergeContentData();
    Ref<SlotManager> slotManager;
    auto favor = BuildControllers(content, slotManager);
    Transform& canvas = BuildCanvas();
    BuildCharacter(canvas, *favor);
    BuildTopBar(canvas, *favor);
    BuildGauge(canvas, *favor, content);
    BuildBoard(canvas, *favor, *slotManager, content);
    BuildBuying(canvas, *favor);
    BuildTutorials(canvas, *favor, content);
}

} // namespace velmoro::game
