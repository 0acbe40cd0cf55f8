/*
 * Checks the merge board: buying tokens, dragging them to merge, move or feed, the tutorials on
 * the way, and what reaches the save. Tests set up gems and boards in the store before Load, then
 * act through Buy and Drag or raw pointer input. Shown reads the board on screen and Saved the one
 * in the store, so comparing both tells whether a change was displayed, stored or both. Boards are
 * written as pairs of slot and level, with the slots left out being empty. Loops over cases open a
 * TempStore each time so that no case sees another's save.
 */
#include "tests/game/merge/MergeSceneFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

namespace velmoro::test {
namespace {

// Only gems are saved beforehand, so the other values come from the game's own starting content.
// With no character complete, character 0 is the only choice and both arrows are disabled.
TEST_F(MergeSceneTest, FreshStoreStartsFromTheContentWithTheBuyTutorial) {
    SaveKeys::gems.Save(3);
    Load();
    EXPECT_EQ(fm->currentCharNo, 0);
    EXPECT_EQ(SaveKeys::favorabilityList.Load(), std::vector<float>(5, 0.0f));
    EXPECT_EQ(SaveKeys::favorGradetList.Load(), std::vector<int>(5, 0));
    EXPECT_EQ(Saved(4), std::vector<int>(kSlots, 0));
    EXPECT_FALSE(SaveKeys::isIllustTutorial.Load());
    // Loading must not write the purchase count: the key appears only with a first purchase.
    EXPECT_FALSE(SaveKeys::buyCount.Exists());
    EXPECT_TRUE(fm->buyTuto->activeSelf());
    EXPECT_FALSE(fm->nextCharBtn->GetComponent<Button>()->interactable());
    EXPECT_FALSE(fm->prevCharBtn->GetComponent<Button>()->interactable());
    EXPECT_EQ(fm->gem_Tmp->text, "3");
    EXPECT_EQ(fm->cur_characterImg->sprite->name, "merge/p0/0");
    EXPECT_EQ(Shown(), std::vector<int>(kSlots, 0));
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(MergeSceneTest, TheFirstTwoPurchasesFillTheBoardInOrderAndOpenTheMergeTutorial) {
    SaveKeys::gems.Save(5);
    Load();
    struct Step {
        std::vector<int> board;
        int buyCount;
        bool mergeTutorial;
    };
    // The count jumps from 1 to 3 on the second purchase because the merge tutorial opens then. A
    // count of 2 is seen only when that tutorial has to wait, as in the next test.
    const Step steps[] = {
        {Board({{0, 1}}), 1, false},
        {Board({{0, 1}, {1, 1}}), 3, true},   // exactly two tokens: the tutorial, and 3 at once
    };
    int gems = 5;
    for (const auto& s : steps) {
        Buy();
        --gems;
        EXPECT_EQ(Shown(), s.board);
        EXPECT_EQ(Saved(), s.board) << "every purchase is saved at once";
        EXPECT_EQ(fm->buyCount, s.buyCount);
        EXPECT_EQ(SaveKeys::buyCount.Load(), s.buyCount);
        EXPECT_EQ(fm->mergeTuto->activeSelf(), s.mergeTutorial);
        EXPECT_EQ(SaveKeys::gems.Load(), gems);
        EXPECT_EQ(fm->gem_Tmp->text, std::to_string(gems));
    }
}

TEST_F(MergeSceneTest, WhenTheSecondPurchaseLeavesThreeTokensTheTutorialWaits) {
    SaveKeys::gems.Save(5);
    // The level 2 token already on the board makes three after two purchases, so the condition of
    // exactly two tokens is missed.
    SaveBoard(0, Board({{5, 2}}));
    Load();
    Buy();
    Buy();
    EXPECT_EQ(Shown(), Board({{0, 1}, {1, 1}, {5, 2}}));
    EXPECT_EQ(fm->buyCount, 2);
    EXPECT_FALSE(fm->mergeTuto->activeSelf());
    // The tutorial is still on: later purchases also go to the first free slot, and with more
    // than two tokens it still waits
    Buy();
    // The fourth purchase. The count stays at 2 although tokens keep arriving, so it is not a
    // plain total of purchases.
    Buy();
    EXPECT_EQ(fm->buyCount, 2);
    EXPECT_EQ(Shown(), Board({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {5, 2}}));
    EXPECT_EQ(Saved(), Shown());
}

TEST_F(MergeSceneTest, AFullBoardOrTooFewGemsSpendNothing) {
    struct Case {
        const char* what;
        int gems;
        std::vector<int> board;
    };
    std::vector<int> full = Board({});
    // Fills just the open slots; the locked ones stay 0. A purchase must therefore not count a
    // locked empty slot as free.
    for (int i = 0; i < kOpenSlots; ++i) full[static_cast<size_t>(i)] = 1;
    // Each case blocks the purchase for one reason only: an empty board without gems, then a full
    // board with 9 gems to spend.
    const Case cases[] = {{"no gems", 0, Board({})}, {"board full", 9, full}};
    for (const auto& c : cases) {
        TempStore store;
        SaveKeys::gems.Save(c.gems);
        SaveBoard(0, c.board);
        Load();
        Buy();
        EXPECT_EQ(fm->gems, c.gems) << c.what;
        EXPECT_EQ(SaveKeys::gems.Load(), c.gems) << c.what;
        EXPECT_EQ(Shown(), c.board) << c.what;
        EXPECT_FALSE(SaveKeys::buyCount.Exists()) << c.what;
    }
}

TEST_F(MergeSceneTest, ThePriceLabelIsWhiteWithGemsAndRedWithout) {
    SaveKeys::gems.Save(1);
    Load();
    // The label is the buy button's first child. It is fetched once and read again after the
    // purchase, so the same label has to change colour.
    auto price = fm->buyBtn->transform().GetChild(0).gameObject().GetComponent<TextLabel>();
    EXPECT_EQ(price->text, "1");
    EXPECT_EQ(price->color, (Color{1, 1, 1, 1}));
    // Spends the only gem, and 0 gems no longer cover the price of 1. The colour changes while the
    // text stays.
    Buy();
    EXPECT_EQ(fm->gems, 0);
    EXPECT_EQ(price->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(price->text, "1");
}

TEST_F(MergeSceneTest, LevelLabelsReadTheirNumberAndMaxAtTheTop) {
    SaveBoard(0, Board({{0, 1}, {1, 4}, {2, 5}}));
    Load();
    EXPECT_EQ(board->slots[0]->token->levelText->text, "1");
    EXPECT_EQ(board->slots[1]->token->levelText->text, "4");
    // Level 5 is the top level, so its label shows a word instead of the number, while its picture
    // is still named by the level.
    EXPECT_EQ(board->slots[2]->token->levelText->text, "MAX");
    EXPECT_EQ(board->slots[2]->token->tokenImage->sprite->name, "merge/token5");
}

TEST_F(MergeSceneTest, DroppingATokenMergesMovesOrSnapsBack) {
    struct Case {
        const char* what;
        std::vector<int> before;
        int from, to;   // slots
        std::vector<int> after;
        bool saved;
    };
    // Only equal levels below 5 merge: the target slot gets the level plus one and the source
    // empties, so 2 on 2 gives 3. A target of -1 stands for a point on the background.
    const Case cases[] = {
        {"same level merges up", Board({{0, 2}, {1, 2}}), 1, 0, Board({{0, 3}}), true},
        {"a higher level on a lower snaps back", Board({{0, 2}, {1, 3}}), 1, 0, Board({{0, 2}, {1, 3}}), false},
        {"a lower level on a higher snaps back", Board({{0, 2}, {1, 3}}), 0, 1, Board({{0, 2}, {1, 3}}), false},
        {"the top level does not merge", Board({{0, 5}, {1, 5}}), 1, 0, Board({{0, 5}, {1, 5}}), false},
        {"a free slot takes the token", Board({{0, 4}}), 0, 6, Board({{6, 4}}), true},
        {"a locked slot's lock sends it back", Board({{0, 1}}), 0, 13, Board({{0, 1}}), false},
        {"the background sends it back", Board({{0, 1}}), 0, -1, Board({{0, 1}}), false},
    };
    for (const auto& c : cases) {
        TempStore store;
        SaveBoard(0, c.before);
        Load();
        // Slot numbers are turned into screen points, so the drop goes through the real pointer
        // handling and not through a direct call.
        Drag(SlotAt(c.from), c.to < 0 ? glm::vec2(100, 1000) : SlotAt(c.to));
        EXPECT_EQ(Shown(), c.after) << c.what;
        EXPECT_EQ(Saved(), c.after) << c.what;
        // A successful drop saves the board with the rest of the lists; a snap-back saves nothing
        EXPECT_EQ(store.store().Exists("gems"), c.saved) << c.what;
        // Looks at the slot the drag began from, whatever became of its token. Its see-through,
        // click-through drag state must be undone after success and refusal alike, or the next
        // token there could not be grabbed.
        auto group = board->slots[static_cast<size_t>(c.from)]->token->GetComponent<CanvasGroup>();
        EXPECT_EQ(group->alpha, 1.0f) << c.what;
        EXPECT_TRUE(group->blocksRaycasts) << c.what;
    }
}

TEST_F(MergeSceneTest, ALockedCellTakesNoTokenWhereverItIsDropped) {
    // The whole cell refuses, not only its padlock: corners, edges and the centre
    Load();
    // Measured in a first load and used again after the later loads, which relies on the cell
    // being laid out in the same place each time.
    const Rect r = ScreenRect(board->slots[13]->gameObject());
    // Keeps the corner and edge points 3 inside the cell, so that none falls on the border or in a
    // neighbouring cell.
    const float in = 3.0f;
    const glm::vec2 points[] = {
        {r.x + in, r.y + in}, {r.x + r.width - in, r.y + in}, {r.x + in, r.y + r.height - in},
        {r.x + r.width - in, r.y + r.height - in}, {r.x + r.width / 2, r.y + in}, {r.x + in, r.y + r.height / 2},
        {r.x + r.width - in, r.y + r.height / 2}, {r.x + r.width / 2, r.y + r.height - in}, {r.x + r.width / 2, r.y + r.height / 2},
    };
    for (const glm::vec2 at : points) {
        TempStore store;
        SaveBoard(0, Board({{0, 2}}));
        Load();
        Drag(SlotAt(0), at);
        EXPECT_EQ(Shown(), Board({{0, 2}})) << at.x << ", " << at.y;
        EXPECT_EQ(Saved(), Board({{0, 2}})) << at.x << ", " << at.y;
        // The test never saves gems itself, so the key would exist only if the game had written
        // its lists. This catches a save that leaves the board looking the same.
        EXPECT_FALSE(store.store().Exists("gems")) << "nothing saved";
    }
}

TEST_F(MergeSceneTest, EveryBoardChangeIsOneCommit) {
    // A kill between commits would keep a token without its price, or the price without the token
    SaveKeys::gems.Save(5);
    SaveBoard(0, Board({{0, 2}, {1, 2}, {2, 1}}));
    Load();
    // The new token goes to slot 3, the first free one, and leaves the two level 2 tokens in place
    // for the merge below.
    EXPECT_EQ(CommitsDuring([&] { Buy(); }), 1) << "a purchase: board, gems and purchase count together";
    EXPECT_EQ(SaveKeys::gems.Load(), 4);
    EXPECT_EQ(SaveKeys::buyCount.Load(), 1);
    EXPECT_EQ(CommitsDuring([&] { Drag(SlotAt(1), SlotAt(0)); }), 1) << "a merge";
    EXPECT_EQ(CommitsDuring([&] { Drag(SlotAt(0), SlotAt(8)); }), 1) << "a move";
    EXPECT_EQ(CommitsDuring([&] { Drag(SlotAt(8), Centre(fm->cur_characterImg->gameObject())); }), 1) << "a feed";
    // The steps build on one another: 2 and 2 merged into level 3 in slot 0, that token moved to
    // slot 8 and was then fed, and level 3 is worth 15.
    EXPECT_FLOAT_EQ(SaveKeys::favorabilityList.Load()[0], 15.0f);
}

TEST_F(MergeSceneTest, TheDraggedTokenPaintsAboveTheWholeBoard) {
    SaveBoard(0, Board({{0, 1}, {5, 2}}));
    Load();
    const glm::vec2 from = SlotAt(0);
    Input::InjectPress(0, from);
    host.Step();
    // Moves in four steps of 40 each way up to (160, -160) and holds there. The draw order must be
    // read before the release, while the drag is still on.
    for (int i = 1; i <= 4; ++i) {
        Input::InjectMove(0, from + glm::vec2(40.0f * static_cast<float>(i), -40.0f * static_cast<float>(i)));
        host.Step();
    }
    const Graphic* dragged = board->slots[0]->token->tokenImage.get();
    const auto& order = UiDrawOrder();
    size_t draggedAt = 0;
    // If the dragged picture were missing from the order, its index would stay 0, and the
    // comparison below would fail for any other slot's graphic.
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i].graphic == dragged) draggedAt = i;
    for (size_t i = 0; i < order.size(); ++i) {
        const GameObject& g = order[i].graphic->gameObject();
        // The dragged token's own slot is left out, since its parts belong together with the
        // token. Graphics outside the slots are not compared either.
        if (g.transform().IsChildOf(board->slots[0]->transform())) continue;
        if (g.GetComponentInParent<Slot>()) {
            EXPECT_LT(i, draggedAt) << g.name << " paints over the dragged token";
        }
    }
    Input::InjectRelease(0, from + glm::vec2(160, -160));
    host.Step(2);
    // Let go, the cells are back in board order (child i is slot i)
    for (int i = 0; i < kSlots; ++i) EXPECT_EQ(fm->slots->GetChild(i).gameObject().GetComponent<Slot>()->slotID, i);
}

TEST_F(MergeSceneTest, DuringADragTheTokenIsSeeThroughAndLetsThePointerThrough) {
    SaveBoard(0, Board({{0, 1}}));
    Load();
    const glm::vec2 from = SlotAt(0);
    Input::InjectPress(0, from);
    host.Step();
    // The drag is fed in by hand, one frame per event, so the token can be inspected before the
    // finger lifts. The Drag helper would also let go.
    Input::InjectMove(0, from + glm::vec2(60, 0));
    host.Step();
    Input::InjectMove(0, from + glm::vec2(120, 0));
    host.Step();
    auto token = board->slots[0]->token;
    auto group = token->GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 0.6f);
    // While the token follows the finger it lies under the pointer. If it still caught raycasts,
    // it would hide the slot or character beneath from the drop.
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_GT(Centre(token->gameObject()).x, from.x + 50.0f) << "it follows the finger";
    Input::InjectRelease(0, from + glm::vec2(120, 0));
    host.Step(2);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_NEAR(Centre(token->gameObject()).x, from.x, 0.5f) << "back in its place";
}

TEST_F(MergeSceneTest, AMergeReplacesTheMergeTutorialWithTheFeedTutorialAndAFeedClosesIt) {
    SaveKeys::gems.Save(2);
    Load();
    // Two purchases spend both gems and put level 1 tokens in slots 0 and 1, the pair that the
    // merge below needs.
    Buy();
    Buy();
    ASSERT_TRUE(fm->mergeTuto->activeSelf());
    Drag(SlotAt(1), SlotAt(0));
    EXPECT_EQ(Shown(), Board({{0, 2}}));
    EXPECT_FALSE(fm->mergeTuto->activeSelf());
    EXPECT_TRUE(fm->giveTuto->activeSelf());

    // Dropping a token on the character's picture feeds it: the token leaves the board, and its
    // worth is added to character 0's affection.
    Drag(SlotAt(0), Centre(fm->cur_characterImg->gameObject()));
    EXPECT_FALSE(fm->giveTuto->activeSelf());
    EXPECT_EQ(Shown(), Board({}));
    EXPECT_EQ(Saved(), Board({}));
    EXPECT_FLOAT_EQ(SaveKeys::favorabilityList.Load()[0], 7.0f) << "a level 2 token is worth 7";
    EXPECT_TRUE(log.Contains("Character"));
}

TEST_F(MergeSceneTest, ClearSlotsOnAnAllLockedBoardPlacesNothingAndSavesNothing) {
    SaveBoard(0, Board({{0, 3}}));
    Load();
    // Locks the slots in memory only, so that no slot is left for the new token that ClearSlots
    // would place.
    for (const auto& s : board->slots) s->isLocked = true;
    const auto before = Saved();
    board->ClearSlots();
    EXPECT_EQ(Shown(), Board({}));
    // Shown and Saved now differ on purpose: the screen is empty, while the store still holds the
    // level 3 token. Without a new token placed, there is no save.
    EXPECT_EQ(Saved(), before) << "nothing saved";

    // Opens the whole board, including slots that are normally locked, so the second ClearSlots
    // can place its token and save.
    for (const auto& s : board->slots) s->isLocked = false;
    board->ClearSlots();
    EXPECT_EQ(Saved(), Board({{0, 1}})) << "one new token, in the first slot while the tutorial runs";
}

TEST_F(MergeSceneTest, TheTokenSetsSurviveTheSceneAndAreMadeOnDemand) {
    // Asked for before any merge scene: an empty manager, which the scene's data then fills
    auto early = TokenDataManager::Instance();
    ASSERT_TRUE(early);
    // Before the scene's data arrives, a lookup gives an empty reference, so a caller this early
    // has to check the result.
    EXPECT_FALSE(early->GetTokenData(1));
    Load();
    // The scene must fill the manager that already exists. If it put a second one in its place,
    // references taken earlier would go on seeing no data.
    EXPECT_EQ(TokenDataManager::Instance(), early);
    EXPECT_EQ(early->GetTokenData(3)->favorValue, 15);
    // Level 4 has a level 5 to become, and level 5 has nothing above it.
    EXPECT_TRUE(early->CheckNextToken(4));
    EXPECT_FALSE(early->CheckNextToken(5));
    SceneManager::LoadScene("GameScene");
    host.Step(2);
    EXPECT_EQ(TokenDataManager::Instance(), early);
    // Read after the merge scene is gone, which shows that the data stays with the manager and not
    // with the scene.
    EXPECT_EQ(early->Price(), 1);
}

} // namespace
} // namespace velmoro::test
