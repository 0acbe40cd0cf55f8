/*
 * Draws the book's pages from the run scene's card records and grants missing cards for rewarded
 * ads. OnEnable works out the totals once, then UpdateTexts and UpdateButtons redraw the labels
 * and cells, as they do after a page turn or a reward. UpdateButtons turns each cell into a
 * character and level and hands it to ShowFilled, ShowMissing or ShowEmpty. Cells are reused, so
 * each of the three has to clear what another may have left. A granted card is written to the
 * records first, then redrawn and saved.
 */
#include "game/content/Strings.h"
#include "game/collection/CollectionTest.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/ADMob.h"
#include "game/collection/ShowThree.h"
#include "game/core/SaveKeys.h"
#include "game/run/GameManager.h"

namespace velmoro {

namespace {

constexpr int kColumns = 3;
constexpr int kLevelFrameChild = 5;
constexpr int kLevelBadgeChild = 6;

void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

template <class T>
void SetEnabledOn(const Ref<GameObject>& go, bool enabled) {
    if (!go) return;
    if (auto c = go->GetComponent<T>()) c->SetEnabled(enabled);
}

// The frame's link down to the next row is its last child
void SetLinkActive(const Ref<GameObject>& frame, bool active) {
    if (!frame) return;
    Transform& t = frame->transform();
    if (t.childCount() > 0) t.GetChild(t.childCount() - 1).gameObject().SetActive(active);
}

// The cell root: three parents up from the picture
Transform& CellRoot(const Ref<GameObject>& picture) { return *picture->transform().parent()->parent()->parent(); }

// Switches only the raw image component; the child object itself is switched on by UpdateButtons
// and off by ShowEmpty.
void SetLevelFrameShown(Transform& root, bool shown) {
    if (root.childCount() <= kLevelFrameChild) return;
    if (auto image = root.GetChild(kLevelFrameChild).gameObject().GetComponent<RawImage>()) image->SetEnabled(shown);
}

// A filled or missing cell's frame: its own decoration, the padlock (child 1) only when missing,
// the gold rim (child 3) only when owned, and the link down to the next row
void DressFrame(const Ref<GameObject>& frame, bool owned, bool link) {
    Transform& t = frame->transform();
    const int last = t.childCount() - 1;
    // Stops before the last child, the link, which depends on the row rather than on whether the
    // card is owned.
    for (int k = 0; k < last; ++k) t.GetChild(k).gameObject().SetActive(k == 1 ? !owned : k == 3 ? owned : true);
    SetLinkActive(frame, link);
}

int Owned(const std::vector<int>& amounts, int count) {
    int n = 0;
    // Counts levels, not copies: amounts of 3, 0, 1 and 0 give 2.
    for (int k = 0; k < count && k < static_cast<int>(amounts.size()); ++k) n += amounts[static_cast<size_t>(k)] >= 1;
    return n;
}

} // namespace

void CollectionTest::OnEnable() {
    index = 0;
    const CardManager* cards = Cards();
    if (!cards) return;
    const int d = static_cast<int>(cards->cardDBs.size());
    const int o = static_cast<int>(cards->opponentCardDBs.size());
    // Zero stands for not worked out yet, so later showings keep the first total. Ten player
    // characters with 4 levels and two opponents with 4 give 40 + 2 * 3 = 46.
    if (cardCnt == 0) {
        for (const auto& r : cards->cardDBs) cardCnt += static_cast<int>(r.currentCardAmount.size());
        // An opponent's top card belongs to the epic preview
        for (const auto& r : cards->opponentCardDBs) cardCnt += static_cast<int>(r.currentCardAmount.size()) - 1;
    }
    if (maxIndex == 0) {
        auto grid = btns ? btns->GetComponent<GridLayoutGroup>() : Ref<GridLayoutGroup>{};
        const int k = grid && grid->constraintCount > 0 ? grid->constraintCount : kColumns;
        const int n = d + o;
        // This is the index of the last page, not the page count: 12 characters in threes give 4 -
        // 1 + 0 = 3, and 13 give 4 - 1 + 1 = 4.
        maxIndex = n / k - 1 + (n % k != 0 ? 1 : 0);
    }
    UpdateTexts();
    UpdateButtons();
}

std::string CollectionTest::UpdateCardCnt() const {
    const CardManager* cards = Cards();
    if (!cards) return "0";
    int n = 0;
    for (const auto& r : cards->cardDBs) n += Owned(r.currentCardAmount, static_cast<int>(r.currentCardAmount.size()));
    // The opponents' top card is left out here just as it is from cardCnt; otherwise the owned
    // count could pass the total.
    for (const auto& r : cards->opponentCardDBs)
        n += Owned(r.currentCardAmount, static_cast<int>(r.currentCardAmount.size()) - 1);
    return std::to_string(n);
}

void CollectionTest::UpdateTexts() {
    const CardManager* cards = Cards();
    if (!cards) return;
    if (cntText) cntText->text = UpdateCardCnt() + "/" + std::to_string(cardCnt);
    if (pageText) pageText->text = std::to_string(index + 1) + "/" + std::to_string(maxIndex + 1);
    const Ref<TextLabel> labels[] = {stageText1, stageText2, stageText3};
    for (int k = 0; k < kColumns; ++k)
        if (labels[k]) labels[k]->text = Text("collection.stage", index * kColumns + k + 1);

    // The labels follow the player characters' count: a page of player characters only shows
    // all three; on the pages after, the labels of the columns the last player page left over
    const int d = static_cast<int>(cards->cardDBs.size());
    // With 10 player characters, pages 0 to 2 show all three labels, and from page 3 on only the
    // first is shown, as 10 % 3 = 1.
    const bool playersOnly = index < d / kColumns;
    const int alwaysShown = d % kColumns;   // 0, 1 or 2 labels stay on every page
    for (int k = 0; k < kColumns; ++k)
        if (labels[k]) labels[k]->gameObject().SetActive(k < alwaysShown || playersOnly);
}

void CollectionTest::UpdateButtons() {
    const CardManager* cards = Cards();
    if (imageCnt < 1 || !cards) return;
    const int d = static_cast<int>(cards->cardDBs.size());
    const int o = static_cast<int>(cards->opponentCardDBs.size());
    // All reward buttons go off first; ShowMissing switches on again those of the cells that need
    // one.
    for (const auto& r : reward) SetActive(r, false);

    for (int i = 0; i < imageCnt && i < static_cast<int>(Images.size()); ++i) {
        const int column = i % kColumns;
        const int row = i / kColumns;
        // The column alone picks the character and the row picks the level: on page 2, cell 7 is
        // column 1, row 2, so character 7 at level 2.
        const int c = index * kColumns + column;
        const Ref<GameObject>& picture = Images[static_cast<size_t>(i)];

        // The picture fills its parent
        auto rect = picture->GetComponent<RectTransform>();
        rect->SetOffsetMin({0, 0});
        rect->SetOffsetMax({0, 0});

        // The level's dressing on the cell: a badge on the ordinary levels, a frame above level 0
        Transform& root = CellRoot(picture);
        // Switched on for each cell in these rows, since ShowEmpty may have put the children away
        // on an earlier page. A cell that turns out empty loses them again below, so the dressing
        // has to come before that choice.
        if (row <= 2) SetChildActive(root, kLevelBadgeChild, true);
        if (row >= 1 && row <= 3) {
            SetChildActive(root, kLevelFrameChild, true);
            if (root.childCount() > kLevelFrameChild)
                if (auto levelFrame = root.GetChild(kLevelFrameChild).gameObject().GetComponent<RawImage>())
                    levelFrame->texture = cards->frameTexture[static_cast<size_t>(row)];
        }

        // Player characters use all the rows, so their currentCardAmount must have an entry for
        // each row drawn.
        if (c < d) {
            const bool owned = cards->cardDBs[static_cast<size_t>(c)].currentCardAmount[static_cast<size_t>(row)] >= 1;
            if (owned)
                ShowFilled(i, cards->CollectionSearchSprite(c, row));
            else
                ShowMissing(i, c, row);
        } else if (c < d + o && row < kTopCardLevel) {
            const bool owned = cards->opponentCardDBs[static_cast<size_t>(c - d)].currentCardAmount[static_cast<size_t>(row)] >= 1;
            if (owned)
                ShowFilled(i, cards->OpponentCollectionSearchSprite(c, d, row));
            else
                ShowMissing(i, c, row);
        } else {
            // An opponent's top row, or a column past the last character
            ShowEmpty(i);
            // Cells are drawn row by row, so the cell above is already dressed and its link can
            // now be taken back. For an opponent in column 1, the empty cell 10 hides the link of
            // cell 7.
            if (i >= kColumns) SetLinkActive(frames[static_cast<size_t>(i - kColumns)], false);
        }
    }
}

void CollectionTest::ShowFilled(int i, const TexturePtr& texture) {
    const size_t at = static_cast<size_t>(i);
    const Ref<GameObject>& button = buttons[at];
    button->SetActive(true);
    SetEnabledOn<Button>(button, true);
    SetEnabledOn<Image>(button, true);
    auto click = button->GetComponent<Button>();
    // UpdateButtons runs again on every page turn and reward, so without this the listeners would
    // pile up and a tap would also open pictures from earlier pages.
    click->onClick.RemoveAllListeners();
    Ref<CollectionTest> self(this);
    // The texture is captured itself, so the tap shows this card without looking the cell up
    // again.
    click->onClick.AddListener([self, texture, i] {
        if (self) self->ShowImage(texture, i);
    });

    const Ref<GameObject>& frameCell = frames[at];
    // The frame's own image is the locked look, so it goes off here and on in ShowMissing.
    SetEnabledOn<Image>(frameCell, false);
    DressFrame(frameCell, true, i / kColumns < kTopCardLevel);

    const Ref<GameObject>& picture = Images[at];
    picture->transform().parent()->parent()->gameObject().SetActive(true);
    auto image = picture->GetComponent<Image>();
    image->SetEnabled(true);
    image->sprite = WholeSprite(texture);
    SetLevelFrameShown(CellRoot(picture), true);
    SetActive(reward[at], false);
}

void CollectionTest::ShowMissing(int i, int c, int row) {
    const size_t at = static_cast<size_t>(i);
    const Ref<GameObject>& button = buttons[at];
    // The tap target goes off as an object as well as by its components; ShowFilled has to switch
    // on all three again.
    button->SetActive(false);
    SetEnabledOn<Button>(button, false);
    SetEnabledOn<Image>(button, false);
    const Ref<GameObject>& picture = Images[at];
    SetEnabledOn<Image>(picture, false);
    SetLevelFrameShown(CellRoot(picture), false);
    button->GetComponent<Button>()->onClick.RemoveAllListeners();
    auto rewardButton = reward[at]->GetComponent<Button>();
    // Cleared before the new listener is added, as an old one would ask for an ad for the card
    // this cell showed before.
    rewardButton->onClick.RemoveAllListeners();

    const Ref<GameObject>& frameCell = frames[at];
    SetEnabledOn<Image>(frameCell, true);
    DressFrame(frameCell, false, row < kTopCardLevel);

    reward[at]->SetActive(true);
    Ref<CollectionTest> self(this);
    // Character and level are kept by value, so the reward goes to the card that was tapped even
    // if the page is turned while the ad runs.
    rewardButton->onClick.AddListener([self, c, row] {
        if (self) self->RewardCardButton(c, row);
    });
}

// Nothing of a card at all: no frame, picture, dressing or button
void CollectionTest::ShowEmpty(int i) {
    const size_t at = static_cast<size_t>(i);
    Transform& f = frames[at]->transform();
    // Takes in the link too, unlike DressFrame; the next DressFrame on this cell sets every child
    // again.
    for (int k = 0; k < f.childCount(); ++k) f.GetChild(k).gameObject().SetActive(false);
    SetEnabledOn<Image>(frames[at], false);

    buttons[at]->SetActive(false);
    buttons[at]->GetComponent<Button>()->onClick.RemoveAllListeners();
    reward[at]->SetActive(false);
    reward[at]->GetComponent<Button>()->onClick.RemoveAllListeners();
    const Ref<GameObject>& picture = Images[at];
    SetEnabledOn<Image>(picture, false);
    Transform& root = CellRoot(picture);
    SetChildActive(root, kLevelFrameChild, false);
    SetChildActive(root, kLevelBadgeChild, false);
}

void CollectionTest::ShowImage(const TexturePtr& texture, int) { ShowFullSize(ShowCurrentCard, img, texture); }

void CollectionTest::RewardCardButton(int stageNum, int level) {
    auto ads = ADMob::Instance();
    // Leaves before anything is registered, so no grant is left waiting for a later ad.
    if (!ads) {
        Log::Error("collection: no ad service; the card stays missing");
        return;
    }
    Ref<CollectionTest> self(this);
    // The grant is registered before the ad is shown, so it is in place when the reward is
    // reported.
    ADMob::AddMethodOnRewardAdComplete([self, stageNum, level] {
        if (self) self->RewardCard(stageNum, level);
    });
    ads->ShowRewardedAd();
}

void CollectionTest::RewardCard(int stageNum, int level) {
    // Comes before the check for records, so the game's time runs at normal speed again even when
    // no card can be granted.
    Time::SetTimeScale(1);
    Log::Info("RewardCard");
    CardManager* cards = Cards();
    if (!cards) return;
    const int d = static_cast<int>(cards->cardDBs.size());
    // A reference into the record itself, so the increment changes the run scene's cards. With 10
    // player characters, stageNum 11 is opponent record 1.
    std::vector<int>& amounts = stageNum < d ? cards->cardDBs[static_cast<size_t>(stageNum)].currentCardAmount
                                             : cards->opponentCardDBs[static_cast<size_t>(stageNum - d)].currentCardAmount;
    ++amounts[static_cast<size_t>(level)];
    // Both read the amounts afresh, so they must follow the increment: the count goes up and the
    // cell turns from missing to filled.
    UpdateTexts();
    UpdateButtons();
    SaveKeys::CardDBs.Save(cards->cardDBs);
    SaveKeys::OpponentCardDBs.Save(cards->opponentCardDBs);
}

void CollectionTest::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["maxIndex"] = maxIndex;
    fields["index"] = index;
    fields["imageCnt"] = imageCnt;
    fields["cardCnt"] = cardCnt;
    fields["cells"] = static_cast<int>(Images.size());
}

} // namespace velmoro
