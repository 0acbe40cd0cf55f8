/*
 * Builds the collection's canvas in code: the paged card book, the character grid, two previews
 * and a full-size viewer, each a full-screen panel that starts hidden. The builders create the
 * objects and hand references to the components that run them, so panels open one another through
 * those references. Cells are found by position: their parts go into parallel lists, and the child
 * order inside a cell is fixed. BuildCollectionPanels creates the panels in the order their
 * references need, then rearranges them for painting.
 */
#include "game/scenes/CollectionPanels.h"

#include <string>

#include "game/art/ArtNames.h"
#include "engine/ui/Ui.h"
#include "game/collection/Collection.h"
#include "game/collection/CollectionHold.h"
#include "game/collection/CollectionTest.h"
#include "game/collection/ShowThree.h"
#include "game/content/Strings.h"
#include "game/core/CardArt.h"
#include "game/core/CardDB.h"
#include "game/run/PinchToZoom.h"
#include "game/scenes/UiBuild.h"

namespace velmoro::game {

namespace {

using game::ui::Element;
using game::ui::Label;
using game::ui::Picture;
using game::ui::Stretch;

// Above the heads-up display (0), the result panels (5) and the card pack screen (10); below the
// loading overlay and the ad service's panels
constexpr int kSortingOrder = 15;

// Opaque: nothing of the stage shows through a panel
const Color kPage{0.13f, 0.11f, 0.22f, 1.0f};
const Color kSlot{0.24f, 0.22f, 0.34f, 1.0f};      // a locked card's plate
const Color kInset{0.17f, 0.15f, 0.26f, 1.0f};
const Color kGold{1.0f, 0.8f, 0.3f, 1.0f};
const Color kLabel{1.0f, 0.88f, 0.55f, 1.0f};
const Color kFaint{0.75f, 0.72f, 0.85f, 1.0f};

// [SECTION] Small parts

Ref<Button> MakeButton(const std::string& name, Transform& parent, glm::vec2 pos, glm::vec2 size,
                       const std::string& plate, const std::string& caption, float fontSize = 48) {
    auto image = Picture(name, parent, pos, size, plate);
    auto button = image->gameObject().AddComponent<Button>();
    button->targetGraphic = image;
    auto label = Label("Label", image->transform(), {0, 0}, {0, 0}, caption, fontSize);
    // Anchored to the plate's corners, the label's zero size comes to mean the plate's full area.
    label->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    return button;
}

// A round plate with an icon on it
Ref<Button> IconButton(const std::string& name, Transform& parent, glm::vec2 pos, float size, const std::string& plate,
                       const std::string& icon) {
    auto image = Picture(name, parent, pos, {size, size}, plate);
    auto button = image->gameObject().AddComponent<Button>();
    button->targetGraphic = image;
    // The icon takes 60% of the plate, 84 units on a plate of 140, and leaves touches to the
    // plate, which is the button's target graphic.
    Picture("Icon", image->transform(), {0, 0}, {size * 0.6f, size * 0.6f}, icon)->raycastTarget = false;
    return button;
}

Ref<GameObject> ObjectOf(const Component& c) { return Ref<GameObject>(c.gameObject()); }

// A full-screen panel that takes every touch, hidden
Ref<GameObject> Panel(const std::string& name, Transform& parent, Color color) {
    auto rect = Stretch(name, parent);
    rect->gameObject().AddComponent<Image>()->color = color;
    return ObjectOf(*rect);
}

void CloseButton(Transform& panel, const Ref<GameObject>& closes, glm::vec2 pos = {440, 830}) {
    auto close = IconButton("CloseButton", panel, pos, 120, art::kButtonRed, art::kIconClose);
    // The listener keeps its own copy of the reference and tests it on each tap, as the panel may
    // be gone by then.
    close->onClick.AddPersistentListener([closes] {
        if (closes) closes->SetActive(false);
    });
}

// A row of `count` stars, centred
void Stars(Transform& parent, int count, float size) {
    for (int k = 0; k < count; ++k) {
        // Offsets run evenly around 0, with neighbours 0.9 of a size apart so they overlap a
        // little: 3 stars of size 50 stand at -45, 0 and 45, and 2 at -22.5 and 22.5.
        const float x = (static_cast<float>(k) - (count - 1) * 0.5f) * size * 0.9f;
        Picture("Star" + std::to_string(k), parent, {x, 0}, {size, size}, art::kIconStar, kGold)->raycastTarget = false;
    }
}

// The locked look of a card: a dark plate with a padlock
void LockCover(Transform& parent, const std::string& name, glm::vec2 size) {
    // The parts scale with the card, so one cover serves both previews. On a 300 x 400 card the
    // inset is 276 x 376, which leaves a 12 unit rim, the padlock is 120 wide and the hint sits
    // 120 below the centre at font size 39.
    auto cover = Picture(name, parent, {0, 0}, size, "", kSlot);
    cover->raycastTarget = false;
    Picture("Inset", cover->transform(), {0, 0}, size - glm::vec2(24, 24), "", kInset)->raycastTarget = false;
    Picture("Lock", cover->transform(), {0, 20}, {size.x * 0.4f, size.x * 0.4f}, art::kIconLock, kFaint)->raycastTarget = false;
    Label("Hint", cover->transform(), {0, -size.y * 0.3f}, {size.x, 60}, Text("collection.locked"), size.x * 0.13f)->color = kFaint;
}

// [SECTION] The full-size viewer

struct Viewer {
    // Shared by the book and both previews, which are given the same root to open and the same
    // picture to fill.
    Ref<GameObject> root;
    Ref<RawImage> picture;
};

// 0 the hint, 1 the picture (the zoom's target), 2 the close button
Viewer BuildViewer(Transform& canvas) {
    auto root = Panel("CardViewer", canvas, Color{0.02f, 0.02f, 0.05f, 1.0f});
    Transform& v = root->transform();
    Label("Hint", v, {0, -700}, {1000, 80}, Text("collection.zoom_hint"), 40)->color = kFaint;
    // Both sides grow by the same factor, which keeps the card's proportions.
    const glm::vec2 size{CardArt::kWidth * 4.6f, CardArt::kHeight * 4.6f};
    auto picture = Element("Picture", v, {0, 40}, size)->gameObject().AddComponent<RawImage>();
    picture->raycastTarget = false;
    CloseButton(v, root);
    // The zoom object sits beside the viewer on the canvas, not under it, so hiding the viewer
    // does not switch it off.
    auto zoom = GameObject::Create("PinchToZoom", &canvas)->AddComponent<PinchToZoom>();
    zoom->_zoomTargetRt = picture->GetComponent<RectTransform>();
    root->SetActive(false);
    return {root, picture};
}

// [SECTION] The book

constexpr int kBookColumns = 3;
// A page is 3 x 4 = 12 cells: each column belongs to one character, and a cell in row r carries r
// + 1 stars on its badge.
constexpr int kBookRows = 4;
// The page bar stays clear of the banner at the bottom of the screen
const glm::vec2 kBookCell{219, 292};
const glm::vec2 kBookSpacing{86, 18};
// The grid is 4 x 292 + 3 x 18 = 1222 high, so centred here it spans 591 down to -631. That fits
// between the column labels, whose lower edge is at 595, and the page arrows, whose upper edge is
// at -650; a change to the cell size or spacing has to keep this room.
constexpr float kBookGridY = -20;
constexpr float kPageBarY = -720;

// One cell: 0 frame (0 inset, 1 padlock, 2 edge, 3 gold rim, 4 link down), 1 holder → mask →
// picture, 2 tap target, 3 reward button, 4 spacer, 5 level frame, 6 level badge
void BuildBookCell(CollectionTest& book, Transform& grid, int i) {
    // Cells are numbered along the rows, so cell 7 is in row 2, column 1.
    const int row = i / kBookColumns;
    auto cell = GameObject::Create("Cell" + std::to_string(i), &grid);
    cell->AddComponent<RectTransform>()->SetSizeDelta(kBookCell);
    Transform& r = cell->transform();

    auto frame = Picture("Frame", r, {0, 0}, kBookCell, "", kSlot);
    frame->raycastTarget = false;
    Transform& f = frame->transform();
    Picture("Inset", f, {0, 0}, kBookCell - glm::vec2(20, 20), "", kInset)->raycastTarget = false;
    auto lock = Element("Lock", f, {0, 30}, {100, 100})->gameObject().AddComponent<Image>();
    lock->sprite = Assets::GetSprite(art::kIconLock);
    lock->color = kFaint;
    lock->raycastTarget = false;
    Picture("Edge", f, {0, kBookCell.y * 0.5f - 6}, {kBookCell.x - 20, 4}, "", Color{1, 1, 1, 0.12f})->raycastTarget = false;
    // Reaches 6 units past the frame on each side. It paints over the inset, the padlock and the
    // edge, and the holder's picture, a later child of the cell, paints over it.
    Picture("Rim", f, {0, 0}, kBookCell + glm::vec2(12, 12), "", kGold)->raycastTarget = false;
    // Bridges the gap to the cell below: centred 146 + 9 = 155 under the middle and 22 high, it
    // covers the 18 unit gap and laps 2 units onto each cell.
    auto link = Picture("Link", f, {0, -kBookCell.y * 0.5f - kBookSpacing.y * 0.5f}, {14, kBookSpacing.y + 4}, "",
                        Color{0.45f, 0.4f, 0.6f, 1});
    link->raycastTarget = false;
    // The last row has nothing below it. Its link is still created, only switched off, so the
    // frame's child numbers are the same in every cell.
    link->gameObject().SetActive(row < kBookRows - 1);

    auto holder = Stretch("Holder", r);
    auto mask = Stretch("Mask", holder->transform());
    auto picture = Stretch("Picture", mask->transform())->gameObject().AddComponent<Image>();
    picture->raycastTarget = false;
    // No sprite is set yet, so the image is off and draws nothing.
    picture->SetEnabled(false);

    auto tap = Stretch("Button", r);
    auto tapImage = tap->gameObject().AddComponent<Image>();
    // Invisible, but it still takes touches over the whole cell; the pictures beneath it have
    // theirs turned off.
    tapImage->color = Color::clear();
    tap->gameObject().AddComponent<Button>()->targetGraphic = tapImage;

    // Added after the tap target, so where the two overlap the reward button lies on top.
    auto reward = MakeButton("Reward", r, {0, -kBookCell.y * 0.5f + 44}, {200, 70}, art::kButtonYellow, "", 32);
    Picture("AdIcon", reward->transform(), {-52, 0}, {52, 52}, art::kIconAd)->raycastTarget = false;
    auto caption = reward->transform().Find("Label")->gameObject().GetComponent<TextLabel>();
    caption->text = Text("collection.get");
    // Moves the caption's left edge in by 60 to make room for the ad icon.
    caption->GetComponent<RectTransform>()->SetOffsetMin({60, 0});
    reward->gameObject().SetActive(false);

    // Draws nothing; it holds index 4, so that the level frame stays child 5 and the badge child
    // 6.
    Element("Spacer", r, {0, 0}, {0, 0});
    auto levelFrame = Stretch("LevelFrame", r)->gameObject().AddComponent<RawImage>();
    levelFrame->raycastTarget = false;
    levelFrame->gameObject().SetActive(false);
    // The plate widens with its stars: 64 for one in row 0, up to 196 for four in row 3, still
    // narrower than the 219 wide cell.
    auto badge = Picture("Badge", r, {0, kBookCell.y * 0.5f - 4}, {44.0f * (row + 1) + 20, 48}, art::kButtonBlue);
    badge->raycastTarget = false;
    Stars(badge->transform(), row + 1, 40);
    badge->gameObject().SetActive(false);

    // The four lists grow together, once per cell, so index i means cell i in each of them. A push
    // left out or reordered would pair a button with another cell's picture.
    book.frames.push_back(ObjectOf(*frame));
    book.Images.push_back(ObjectOf(*picture));
    book.buttons.push_back(ObjectOf(*tap));
    book.reward.push_back(ObjectOf(*reward));
}

Ref<CollectionTest> BuildBook(Transform& canvas, const Ref<GameObject>& preview, const Viewer& viewer) {
    auto root = Panel("CollectionBook", canvas, kPage);
    // Hidden before the component is added and its lists are filled, so the book is not on show
    // half built.
    root->SetActive(false);
    Transform& b = root->transform();
    auto book = root->AddComponent<CollectionTest>();

    // Between the characters button and the close button
    Label("Title", b, {0, 830}, {380, 110}, Text("collection.book_title"), 80)->color = kLabel;
    CloseButton(b, root);
    MakeButton("CharactersButton", b, {-350, 830}, {300, 100}, art::kButtonGreen, Text("collection.characters"), 40);

    auto counter = Picture("Counter", b, {0, 722}, {380, 86}, art::kButtonBlue);
    counter->raycastTarget = false;
    Picture("Icon", counter->transform(), {-140, 0}, {60, 60}, art::kIconBook)->raycastTarget = false;
    book->cntText = Label("cntText", counter->transform(), {30, 0}, {300, 80}, "0/0", 50);

    // The column labels also open their column's preview
    Ref<TextLabel>* labels[] = {&book->stageText1, &book->stageText2, &book->stageText3};
    for (int k = 0; k < kBookColumns; ++k) {
        // Repeats the grid's column step of 219 + 86 = 305, so the labels stand at -305, 0 and
        // 305, over the middle of their columns.
        const float x = (static_cast<float>(k) - 1) * (kBookCell.x + kBookSpacing.x);
        auto label = Label("StageText" + std::to_string(k + 1), b, {x, 630}, {kBookCell.x + 40, 70}, "Stage", 46);
        label->color = kLabel;
        // The label is its own button's target graphic, so it has to take touches itself.
        label->raycastTarget = true;
        label->gameObject().AddComponent<Button>()->targetGraphic = label;
        label->GetComponent<Button>()->onClick.AddPersistentListener([book, k] {
            // The index is read at the tap, not when the button is built, so the label follows the
            // page: index 2 and column 1 give character 7.
            if (book) book->ShowCharacter(book->index * kBookColumns + k);
        });
        *labels[k] = label;
    }

    // Sized to hold the cells exactly: 3 x 219 + 2 x 86 = 829 wide and 1222 high.
    auto grid = Element("btns", b, {0, kBookGridY},
                        {kBookColumns * kBookCell.x + (kBookColumns - 1) * kBookSpacing.x,
                         kBookRows * kBookCell.y + (kBookRows - 1) * kBookSpacing.y});
    auto layout = grid->gameObject().AddComponent<GridLayoutGroup>();
    layout->cellSize = kBookCell;
    layout->spacing = kBookSpacing;
    // The layout's column count has to equal the one BuildBookCell divides by, or links and star
    // counts would land in the wrong rows.
    layout->constraint = GridConstraint::FixedColumnCount;
    layout->constraintCount = kBookColumns;
    for (int i = 0; i < kBookColumns * kBookRows; ++i) BuildBookCell(*book, grid->transform(), i);

    // The page bar: arrows either side of the page counter
    auto pre = IconButton("PrePageButton", b, {-300, kPageBarY}, 140, art::kButtonYellow, art::kIconPlay);
    // The same icon as the next arrow, turned half round to point the other way.
    pre->transform().Find("Icon")->SetLocalEulerAngles({0, 0, 180});
    // Bound to the component's plain pointer: the arrow is a child of the panel that carries the
    // book.
    pre->onClick.AddPersistentListener(book.get(), &CollectionTest::PrePage);
    auto next = IconButton("NextPageButton", b, {300, kPageBarY}, 140, art::kButtonYellow, art::kIconPlay);
    next->onClick.AddPersistentListener(book.get(), &CollectionTest::NextPage);
    auto pagePlate = Picture("PagePlate", b, {0, kPageBarY}, {300, 100}, art::kButtonBlue);
    pagePlate->raycastTarget = false;
    book->pageText = Label("pageText", pagePlate->transform(), {0, 0}, {300, 100}, "1/1", 56);

    book->btns = ObjectOf(*grid);
    // Equals the length of the lists the cells were pushed into, 12.
    book->imageCnt = kBookColumns * kBookRows;
    book->ShowThree = preview;
    book->ShowCurrentCard = viewer.root;
    book->img = viewer.picture;
    book->locked = Assets::GetSprite(art::kIconLock);
    return book;
}

// [SECTION] The character grid

const glm::vec2 kGridCell{280, 373};

// One cell: 0 frame (0 inset, 1 padlock, 2 edge, 3 gold rim), 1 picture, 2 tap target
void BuildGridCell(Collection& grid, Transform& parent, int i) {
    auto cell = GameObject::Create("Slot" + std::to_string(i), &parent);
    cell->AddComponent<RectTransform>()->SetSizeDelta(kGridCell);
    Transform& r = cell->transform();
    auto frame = Picture("Frame", r, {0, 0}, kGridCell, "", kSlot);
    frame->raycastTarget = false;
    Transform& f = frame->transform();
    Picture("Inset", f, {0, 0}, kGridCell - glm::vec2(20, 20), "", kInset)->raycastTarget = false;
    Picture("Lock", f, {0, 10}, {120, 120}, art::kIconLock, kFaint)->raycastTarget = false;
    Picture("Edge", f, {0, kGridCell.y * 0.5f - 6}, {kGridCell.x - 20, 4}, "", Color{1, 1, 1, 0.12f})->raycastTarget = false;
    Picture("Rim", f, {0, 0}, kGridCell + glm::vec2(12, 12), "", kGold)->raycastTarget = false;
    // The picture is child 1 itself, with no holder or mask around it, so the child numbers of a
    // book cell do not carry over to this one.
    auto picture = Stretch("Picture", r)->gameObject().AddComponent<Image>();
    picture->raycastTarget = false;
    auto tap = Stretch("Button", r);
    auto tapImage = tap->gameObject().AddComponent<Image>();
    tapImage->color = Color::clear();
    tap->gameObject().AddComponent<Button>()->targetGraphic = tapImage;
    // Filled in step as in the book, one entry per cell in each list, but without rewards.
    grid.frames.push_back(ObjectOf(*frame));
    grid.Images.push_back(ObjectOf(*picture));
    grid.buttons.push_back(ObjectOf(*tap));
}

Ref<GameObject> BuildGrid(Transform& canvas, const Ref<GameObject>& preview) {
    auto root = Panel("CharacterGrid", canvas, kPage);
    root->SetActive(false);
    Transform& g = root->transform();
    auto grid = root->AddComponent<Collection>();
    Label("Title", g, {0, 830}, {700, 110}, Text("collection.characters"), 80)->color = kLabel;
    Label("Hint", g, {0, 700}, {900, 70}, Text("collection.grid_hint"), 40)->color = kFaint;
    CloseButton(g, root);
    // Room for two rows of three: 3 x 280 + 2 x 60 = 960 wide and 2 x 373 + 60 = 806 high. The
    // gaps repeat the layout's spacing below and have to change with it.
    auto cells = Element("Cells", g, {0, 20}, {3 * kGridCell.x + 2 * 60, 2 * kGridCell.y + 60});
    auto layout = cells->gameObject().AddComponent<GridLayoutGroup>();
    layout->cellSize = kGridCell;
    layout->spacing = {60, 60};
    layout->constraint = GridConstraint::FixedColumnCount;
    layout->constraintCount = 3;
    for (int i = 0; i < Collection::kCells; ++i) BuildGridCell(*grid, cells->transform(), i);
    auto pre = IconButton("PrePageButton", g, {-220, -700}, 140, art::kButtonYellow, art::kIconPlay);
    pre->transform().Find("Icon")->SetLocalEulerAngles({0, 0, 180});
    pre->onClick.AddPersistentListener(grid.get(), &Collection::PrePage);
    auto next = IconButton("NextPageButton", g, {220, -700}, 140, art::kButtonYellow, art::kIconPlay);
    next->onClick.AddPersistentListener(grid.get(), &Collection::NextPage);
    // The grid opens the same stage card preview as the book.
    grid->ShowThree = preview;
    grid->locked = Assets::GetSprite(art::kIconLock);
    return root;
}

// [SECTION] The stage card preview and the epic preview

const glm::vec2 kPreviewCard{300, 400};

// A level view's card: 0 the locked cover, 1 the level frame (owned only), then its stars
Ref<Image> PreviewCard(Transform& parent, int level, float x) {
    auto card = Picture("Card" + std::to_string(level), parent, {x, 140}, kPreviewCard, "");
    card->gameObject().AddComponent<Button>()->targetGraphic = card;
    LockCover(card->transform(), "Cover", kPreviewCard);
    auto frame = Stretch("LevelFrame", card->transform())->gameObject().AddComponent<RawImage>();
    // The level picks the frame and also the star count below, which is one more than the level.
    frame->texture = CardArt::Frames()[static_cast<size_t>(level)];
    frame->raycastTarget = false;
    // Centred 50 units below the card's lower edge, so the cover does not hide the stars.
    auto stars = Element("Stars", card->transform(), {0, -kPreviewCard.y * 0.5f - 50}, {200, 50});
    Stars(stars->transform(), level + 1, 50);
    return card;
}

Ref<ShowThree> BuildPreview(Transform& canvas, const Viewer& viewer) {
    auto root = Panel("ShowThree", canvas, Color{0.05f, 0.04f, 0.1f, 1.0f});
    root->SetActive(false);
    Transform& p = root->transform();
    auto preview = root->AddComponent<ShowThree>();
    auto title = Label("Text", p, {0, 560}, {800, 130}, "Stage", 96);
    title->color = kLabel;
    // Cards are pushed in level order, so imgs[level] is that level's card. They stand 340 apart,
    // at -340, 0 and 340, which leaves 40 between them.
    for (int level = 0; level < 3; ++level)
        preview->imgs.push_back(PreviewCard(p, level, (static_cast<float>(level) - 1) * (kPreviewCard.x + 40)));

    auto get = MakeButton("GetButton", p, {0, -400}, {600, 150}, art::kButtonGreen, Text("collection.play_again"), 56);
    // A child of the button, though placed above it, so the explanation shows and hides together
    // with it.
    Label("Why", get->transform(), {0, 140}, {900, 70}, Text("collection.play_again_why"), 40)->color = kFaint;
    get->gameObject().SetActive(false);
    CloseButton(p, root);

    preview->getButton = ObjectOf(*get);
    preview->ShowCurrentCard = viewer.root;
    preview->Text = ObjectOf(*title);
    preview->img = viewer.picture;
    preview->locked = Assets::GetSprite(art::kIconLock);
    return preview;
}

const glm::vec2 kEpicCard{330, 440};

// An epic card: 0 the picture's holder (owned only) → the picture, 1 the locked cover, 2 the
// top card's frame (owned only)
Ref<Image> EpicCard(Transform& parent, int i) {
    // Four places in two rows: 0 and 1 at (-200, 260) and (200, 260), 2 and 3 at (-200, -250) and
    // (200, -250), with 70 between cards both ways. An index of 4 would land on the place of card
    // 2.
    const glm::vec2 pos{(i % 2 == 0 ? -1.0f : 1.0f) * 200.0f, i < 2 ? 260.0f : -250.0f};
    auto card = Picture("Epic" + std::to_string(i), parent, pos, kEpicCard, "", kSlot);
    card->gameObject().AddComponent<Button>()->targetGraphic = card;
    // The holder comes before the cover so that it is child 0 and the cover, child 1, paints over
    // it.
    auto holder = Stretch("Holder", card->transform());
    Stretch("Picture", holder->transform())->gameObject().AddComponent<Image>()->raycastTarget = false;
    LockCover(card->transform(), "Cover", kEpicCard);
    auto frame = Stretch("Frame", card->transform())->gameObject().AddComponent<RawImage>();
    frame->texture = CardArt::Frames()[kTopCardLevel];
    frame->raycastTarget = false;
    return card;
}

Ref<ShowThree> BuildEpicPreview(Transform& canvas, const Viewer& viewer) {
    auto root = Panel("EpicPreview", canvas, kPage);
    root->SetActive(false);
    Transform& e = root->transform();
    // The same component as the stage card preview, but getButton stays unset here, so code in it
    // that uses the button has to allow for an empty one.
    auto epic = root->AddComponent<ShowThree>();
    auto title = Label("Title", e, {0, 830}, {700, 110}, Text("collection.epic_title"), 80);
    title->color = kLabel;
    Label("Hint", e, {0, 700}, {960, 70}, Text("collection.epic_hint"), 40)->color = kFaint;
    // One card per opponent character, pushed in order, so imgs[i] belongs to the card named Epic
    // i.
    for (int i = 0; i < art::kOpponentCharacters; ++i) epic->imgs.push_back(EpicCard(e, i));
    CloseButton(e, root);
    epic->ShowCurrentCard = viewer.root;
    epic->Text = ObjectOf(*title);
    epic->img = viewer.picture;
    epic->locked = Assets::GetSprite(art::kIconLock);
    return epic;
}

} // namespace

CollectionPanels BuildCollectionPanels() {
    auto canvas = GameObject::Create("CollectionCanvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    Transform& c = canvas->transform();

    // Paint order: the book, the grid over it, the previews over both, the viewer over all.
    // The viewer and the preview are made first so the others can name them, then put in place.
    Viewer viewer = BuildViewer(c);
    auto preview = BuildPreview(c, viewer);
    auto book = BuildBook(c, ObjectOf(*preview), viewer);
    auto grid = BuildGrid(c, ObjectOf(*preview));
    auto epic = BuildEpicPreview(c, viewer);
    // Creation leaves viewer, zoom, preview, book, grid, epic preview. Moving the book to 0, the
    // grid to 1 and the viewer to the end gives book, grid, zoom, preview, epic preview, viewer. A
    // later sibling paints over an earlier one, so a panel added here needs its place chosen too.
    book->transform().SetSiblingIndex(0);
    grid->transform().SetSiblingIndex(1);
    viewer.root->transform().SetAsLastSibling();

    // Wired here because the grid does not exist yet while the book is built. The button is found
    // by name, so the name given in BuildBook has to stay the same.
    book->transform().Find("CharactersButton")->gameObject().GetComponent<Button>()->onClick.AddPersistentListener(
        [grid] {
            if (grid) grid->SetActive(true);
        });

    // Sits on the canvas, which stays active while the panels under it come and go, and lists all
    // five of them; a new full-screen panel belongs in this list as well.
    auto hold = canvas->AddComponent<CollectionHold>();
    hold->panels = {ObjectOf(*book), grid, ObjectOf(*preview), ObjectOf(*epic), viewer.root};
    // Only the two entry points go out; the grid, the stage card preview and the viewer are
    // reached from inside the panels.
    return {ObjectOf(*book), epic};
}

void OpenBook(const CollectionPanels& panels) {
    if (panels.book) panels.book->SetActive(true);
}

void OpenEpicPreview(const CollectionPanels& panels) {
    if (!panels.epic) return;
    // Switched on before the update, so whatever the panel's components do on becoming active
    // comes first and the epic cards are written last.
    panels.epic->gameObject().SetActive(true);
    panels.epic->UpdateEpicTest();
}

} // namespace velmoro::game
