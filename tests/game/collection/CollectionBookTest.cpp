/*
 * Runs the collection screens inside the loaded run scene: the paged book, the stage card and epic
 * previews, the replay of an earlier stage and the character grid. The fixture writes stage and
 * card amounts to the store before loading; after that, tests change the live records in the card
 * manager and call or press whatever redraws a screen. Results are read from what is active,
 * enabled or pictured, and from the store where something must have been saved. The replay test
 * crosses a scene load, after which the fixture's own references have to be fetched again.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/collection/Collection.h"
#include "game/collection/CollectionHold.h"
#include "game/collection/CollectionTest.h"
#include "game/collection/ShowThree.h"
#include "tests/game/run/StageEndFixture.h"

using namespace velmoro;
using velmoro::test::StageEndTest;

namespace {

// What a cell of the book shows
enum class Cell { Filled, Missing, Empty };

class CollectionScreens : public StageEndTest {
protected:
    // The run scene at `stageNum` with every player and opponent card at `amount` copies
    void LoadWith(int stageNum, int amount) {
        // Progress comes first because the records it leaves in the store are read back and
        // changed here, and Load comes last so the scene starts from the changed records.
        Progress(stageNum);
        auto players = SaveKeys::CardDBs.Load();
        auto opponents = SaveKeys::OpponentCardDBs.Load();
        for (auto& r : players) r.currentCardAmount.assign(4, amount);
        for (auto& r : opponents) r.currentCardAmount.assign(4, amount);
        SaveKeys::CardDBs.Save(players);
        SaveKeys::OpponentCardDBs.Save(opponents);
        Load();
    }
    // These are the live records of the scene. A change to them shows on a screen when that screen
    // is next updated, and is not in the store by itself.
    CardManager& Cards() const { return *gm->cardManager; }
    // Searched for with inactive objects included, since the tests also ask for the book while it
    // is closed. The result is dereferenced, so it has to be in the scene.
    CollectionTest& Book() const { return *FindObjectOfType<CollectionTest>(true); }
    Collection& Grid() const { return *FindObjectOfType<Collection>(true); }
    // The stage card preview and the epic preview share the component
    ShowThree& Preview() const { return *GameObject::Find("CollectionCanvas")->transform().Find("ShowThree")->gameObject().GetComponent<ShowThree>(); }
    ShowThree& Epic() const { return *GameObject::Find("CollectionCanvas")->transform().Find("EpicPreview")->gameObject().GetComponent<ShowThree>(); }

    void OpenBook() {
        ASSERT_TRUE(Press("CollectionButton"));
        host.Step();
    }
    // An active button means the card is owned, an active reward means it can still be earned.
    // With neither, the cell counts as empty, and its frame must be switched off as well.
    Cell CellOf(int i) const {
        const CollectionTest& b = Book();
        if (b.buttons[static_cast<size_t>(i)]->activeSelf()) return Cell::Filled;
        if (b.reward[static_cast<size_t>(i)]->activeSelf()) return Cell::Missing;
        EXPECT_FALSE(b.frames[static_cast<size_t>(i)]->GetComponent<Image>()->enabled()) << "cell " << i;
        return Cell::Empty;
    }
    // Twelve cells are four rows of three, read row by row: cell i lies in column i % 3 and row i
    // / 3. The column picks the character and the row the level.
    std::vector<Cell> Page() const {
        std::vector<Cell> cells;
        for (int i = 0; i < 12; ++i) cells.push_back(CellOf(i));
        return cells;
    }
    // The link is the last child of a frame, so the frame needs at least one child, and a child
    // added behind the link would be taken for it.
    bool LinkShown(int i) const {
        Transform& f = Book().frames[static_cast<size_t>(i)]->transform();
        return f.GetChild(f.childCount() - 1).gameObject().activeSelf();
    }
    std::string PictureOf(const Ref<GameObject>& image) const {
        auto sprite = image->GetComponent<Image>()->sprite;
        return sprite ? sprite->name : "";
    }

    // As a member it exists before the test body runs, so it also holds the lines logged while the
    // scene loads.
    LogCapture log;
};

constexpr Cell F = Cell::Filled, M = Cell::Missing, E = Cell::Empty;

// [SECTION] The book

TEST_F(CollectionScreens, TenPlayersAndFourOpponentsFillFivePagesThreeColumnsEach) {
    LoadWith(3, 1);
    OpenBook();
    CollectionTest& book = Book();
    // The last index, not the number of pages: 10 players and 4 opponents make 14 columns, which
    // at three a page need five pages, 0 to 4.
    EXPECT_EQ(book.maxIndex, 4);
    EXPECT_EQ(book.cardCnt, 10 * 4 + 4 * 3) << "an opponent's top card is not in the book";
    EXPECT_EQ(book.cntText->text, "52/52");

    // Page 3: player 9 with four rows, opponents 0 and 1 with three; page 4: opponents 2 and 3,
    // the last column empty. An empty cell below row 0 cuts the link of the frame above it.
    struct Case {
        int page;
        std::vector<Cell> cells;
        // Frame i is cut when cell i + 3 is empty. On page 3 the empty cells 10 and 11 cut 7 and
        // 8; on page 4 the empty cells 5, 8, 9, 10 and 11 cut 2, 5, 6, 7 and 8. The empty cell 2
        // is in row 0 and has no frame above.
        std::vector<int> linksCut;
    };
    const Case cases[] = {
        {0, {F, F, F, F, F, F, F, F, F, F, F, F}, {}},
        {3, {F, F, F, F, F, F, F, F, F, F, E, E}, {7, 8}},
        {4, {F, F, E, F, F, E, F, F, E, E, E, E}, {2, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        while (book.index != c.page) book.NextPage();
        EXPECT_EQ(Page(), c.cells);
        // Stops at 9 because the last row has nothing below it to be linked to.
        for (int i = 0; i < 9; ++i) {
            const bool cut = std::find(c.linksCut.begin(), c.linksCut.end(), i) != c.linksCut.end();
            EXPECT_EQ(LinkShown(i), !cut) << "link of frame " << i;
        }
    }
    // Paging back to a full page shows every link and card again
    book.NextPage();
    // Going on from page 4 wraps to 0, so this page is drawn over one with empty cells and cut
    // links.
    EXPECT_EQ(book.index, 0);
    EXPECT_EQ(Page(), cases[0].cells);
    EXPECT_TRUE(LinkShown(7));
    // Cell 11 is column 2 in row 3, hence player 2 at level 3.
    EXPECT_EQ(PictureOf(book.Images[11]), "card/p2/3");
}

TEST_F(CollectionScreens, PagesWrapBothWaysAndTheColumnLabelsFollowThePlayerCount) {
    LoadWith(3, 0);
    OpenBook();
    CollectionTest& book = Book();
    EXPECT_EQ(book.pageText->text, "1/5");
    book.PrePage();
    EXPECT_EQ(book.index, 4);
    EXPECT_EQ(book.pageText->text, "5/5");
    book.NextPage();
    EXPECT_EQ(book.index, 0);

    // 10 players (10 mod 3 = 1): from page 3 on only the first label stays
    for (int page = 0; page <= 4; ++page) {
        while (book.index != page) book.NextPage();
        // Pages 0 to 2 hold players 0 to 8. Page 3 has player 9 in its first column and opponents
        // in the other two.
        const bool all = page < 3;
        EXPECT_TRUE(book.stageText1->gameObject().activeSelf()) << page;
        EXPECT_EQ(book.stageText2->gameObject().activeSelf(), all) << page;
        EXPECT_EQ(book.stageText3->gameObject().activeSelf(), all) << page;
        // Stages count from 1 and characters from 0: on page 3 the label is 3 * 3 + 1 = 10, for
        // player 9.
        EXPECT_EQ(book.stageText1->text, "Stage" + std::to_string(page * 3 + 1));
    }
    // Every showing starts on the first page
    GameObject::Find("CollectionBook")->SetActive(false);
    // The loop above left the book on page 4, so index 0 can come from the reopening alone.
    OpenBook();
    EXPECT_EQ(book.index, 0);
}

// A declined ad grants nothing and leaves the book as it was; a watched one grants the card
class CollectionReward : public CollectionScreens, public ::testing::WithParamInterface<const char*> {};

TEST_P(CollectionReward, AMissingCardIsGrantedOnlyWhenItsRewardedAdIsWatched) {
    const std::string viewer = GetParam();
    // The ad network is set up before the scene loads, and it fills in both runs, so the viewer's
    // choice is the one difference between them.
    StartAds(("fill=1,latency=0.1,duration=1,viewer=" + viewer).c_str());
    LoadWith(3, 0);
    OpenBook();
    CollectionTest& book = Book();
    const bool watched = viewer == "watch";
    // A player's card and an opponent's: each is kept in its own records
    struct Case {
        const char* what;
        // Cell 4 of page 0 is column 1, row 1, so player 1 at level 1. Cell 1 of page 3 is column
        // 3 * 3 + 1 = 10, the first after the ten players, so opponent 0 at level 0.
        int page, cell;
        bool opponent;
        int character, level;
    };
    const Case cases[] = {
        {"player 1, level 1", 0, 4, false, 1, 1},
        {"opponent 0, level 0", 3, 1, true, 0, 0},
    };
    // Carried over both cases, as they share one book: with the ads watched the counter reads 1/52
    // and then 2/52, otherwise it stays at 0/52.
    int granted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        while (book.index != c.page) book.NextPage();
        ASSERT_EQ(CellOf(c.cell), Cell::Missing);
        book.reward[static_cast<size_t>(c.cell)]->GetComponent<Button>()->Press();
        // Long enough for the 0.1 s latency and the 1 s ad, and for the book to be updated
        // afterwards.
        host.Advance(3.0);
        granted += watched;

        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_TRUE(book.gameObject().activeInHierarchy()) << "the book stays up either way";
        EXPECT_EQ(CellOf(c.cell), watched ? Cell::Filled : Cell::Missing);
        EXPECT_EQ(book.cntText->text, std::to_string(granted) + "/52");
        const std::vector<int> saved = c.opponent ? SaveKeys::OpponentCardDBs.Load()[static_cast<size_t>(c.character)].currentCardAmount
                                                  : SaveKeys::CardDBs.Load()[static_cast<size_t>(c.character)].currentCardAmount;
        EXPECT_EQ(saved[static_cast<size_t>(c.level)], watched ? 1 : 0);
        // The next cell's card is missing too, so its button shows whether another ad can be asked
        // for once this one is over.
        EXPECT_TRUE(book.reward[static_cast<size_t>(c.cell) + 1]->GetComponent<Button>()->IsInteractable());
    }
    EXPECT_EQ(log.Contains("RewardCard"), watched);
}

INSTANTIATE_TEST_SUITE_P(Viewer, CollectionReward, ::testing::Values("close", "watch"));

TEST_F(CollectionScreens, TheRunnerWaitsWhileAPanelIsUpAndTimeRunsOn) {
    LoadWith(3, 1);
    host.Step(10);
    // Makes sure the runner is moving before the panels open; for one that stands anyway, the
    // unchanged distance below would prove nothing.
    ASSERT_GT(gm->player->follower->followSpeed, 0.0f);
    OpenBook();
    Book().buttons[0]->GetComponent<Button>()->Press();   // an owned card, full size
    host.Step(3);
    auto viewer = GameObject::Find("CardViewer");
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->transform().GetChild(1).gameObject().GetComponent<RawImage>()->texture->name, "card/p0/0");
    const float at = gm->player->follower->distance();
    host.Step(30);
    // Compared exactly, because a held runner does not move at all. The time scale stays 1, so the
    // hold acts on the runner and not on the clock.
    EXPECT_EQ(gm->player->follower->distance(), at);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(gm->player->InputStop);

    // Both panels are closed before the runner is expected to go on.
    for (const char* panel : {"CardViewer", "CollectionBook"}) GameObject::Find(panel)->SetActive(false);
    host.Step(3);
    EXPECT_GT(gm->player->follower->distance(), at);
    EXPECT_FALSE(gm->player->InputStop);
}

// [SECTION] The stage card preview

TEST_F(CollectionScreens, GetButtonIsOfferedOnlyForAPlayedStageThatLacksItsLevelTwoCard) {
    struct Case {
        const char* what;
        int character;
        std::vector<int> amounts;
        // The button is put into a known state before the update, so a row can tell switching it
        // from leaving it alone. With nothing owned of a stage not yet played it keeps the state
        // it had, shown or hidden.
        bool shownBefore, shownAfter;
    };
    const Case cases[] = {
        {"played, level 0 only", 3, {1, 0, 0, 0}, false, true},
        {"played, levels 0 and 1 missing", 3, {0, 0, 1, 0}, true, false},
        {"played, all three", 3, {1, 1, 1, 0}, true, false},
        {"not played, none owned", 7, {0, 0, 0, 0}, true, true},
        {"not played, none owned", 7, {0, 0, 0, 0}, false, false},
        {"not played, one owned", 7, {1, 0, 0, 0}, true, false},
        {"the first stage, which no replay can name", 0, {1, 0, 0, 0}, false, false},
        {"the stage being played", 5, {1, 0, 0, 0}, true, false},
    };
    // Stage 5 makes character 5 the one being played, 3 a played one and 7 one still to come.
    // Character 0 is left out of replays because a marked stage of 0 stands for no replay.
    LoadWith(5, 0);
    ShowThree& preview = Preview();
    preview.gameObject().SetActive(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Changes the live record; UpdateImgs below reads it from there, without a save or a
        // reload.
        Cards().cardDBs[static_cast<size_t>(c.character)].currentCardAmount = c.amounts;
        preview.getButton->SetActive(c.shownBefore);
        preview.UpdateImgs(c.character);
        EXPECT_EQ(preview.getButton->activeSelf(), c.shownAfter);
        EXPECT_TRUE(preview.Text->activeSelf());
        EXPECT_EQ(preview.Text->GetComponent<TextLabel>()->text, "Stage" + std::to_string(c.character + 1));
        for (int l = 0; l < 3; ++l) EXPECT_EQ(preview.imgs[static_cast<size_t>(l)]->enabled(), c.amounts[static_cast<size_t>(l)] > 0);
    }

    // The opponent view: no title, no get button
    Cards().opponentCardDBs[1].currentCardAmount = {1, 0, 0, 0};
    // Shown on purpose first, so that finding it hidden afterwards is the work of the update.
    preview.getButton->SetActive(true);
    preview.UpdateOpponentImgs(1);
    EXPECT_FALSE(preview.Text->activeSelf());
    EXPECT_FALSE(preview.getButton->activeSelf());
    EXPECT_EQ(preview.imgs[0]->sprite->name, "card/o1/0");
}

TEST_F(CollectionScreens, EpicPreviewShowsTheOpponentsTopCardsThatAreOwned) {
    LoadWith(3, 0);
    // Set after the load and before the press, since the preview takes the amounts when it is
    // opened.
    Cards().opponentCardDBs[2].currentCardAmount[kTopCardLevel] = 1;
    ASSERT_TRUE(Press("EpicCollectionButton"));
    host.Step();
    ShowThree& epic = Epic();
    for (int i = 0; i < 4; ++i) {
        Transform& card = epic.imgs[static_cast<size_t>(i)]->transform();
        // Child 0 is up for an owned card and child 1 for one not owned, so exactly one of them
        // shows.
        EXPECT_EQ(card.GetChild(0).gameObject().activeSelf(), i == 2) << i;
        EXPECT_EQ(card.GetChild(1).gameObject().activeSelf(), i != 2) << i;
    }
    epic.imgs[2]->GetComponent<Button>()->Press();
    EXPECT_EQ(epic.img->texture->name, "card/o2/3");
    EXPECT_TRUE(epic.ShowCurrentCard->activeSelf());
}

// The whole way: the get button, the wait for the game's time, the reload that plays the marked
// stage, and its result, which leaves the stored stage number alone
TEST_F(CollectionScreens, ReplayWaitsForTimeToRunThenPlaysTheStageAndItsResultKeepsTheProgress) {
    LoadWith(4, 0);
    // A level 0 card without the level 2 one is what makes the get button appear for this played
    // stage.
    Cards().cardDBs[2].currentCardAmount = {1, 0, 0, 0};
    // A level left over from earlier play. The replay must start the character from 0 again, which
    // is checked in the store after the reload.
    Cards().cardDBs[2].currentCardLevel = 2;
    Book();   // built
    FindObjectOfType<CollectionTest>(true)->ShowPage(2);
    ShowThree& preview = Preview();
    ASSERT_TRUE(preview.getButton->activeSelf());

    Time::SetTimeScale(0);   // a lost connection holds the game
    preview.getButton->GetComponent<Button>()->Press();
    // The mark is set in memory by the press itself, while the store gets it only once game time
    // runs and the scene is about to load again.
    EXPECT_EQ(gm->TmpStageNum, 2);
    host.Advance(2.0);
    EXPECT_TRUE(log.Contains("CoroutineStart"));
    EXPECT_FALSE(log.Contains("CoroutineStart123"));
    EXPECT_FALSE(SaveKeys::TmpStageNum.Exists());

    Time::SetTimeScale(1);
    // Keeps a handle on the old manager. It tests false once that object is destroyed, which is
    // how the reload is noticed.
    Ref<GameManager> before = gm;
    host.Advance(0.5);
    ASSERT_FALSE(before) << "the run scene was loaded again";
    EXPECT_EQ(SaveKeys::TmpStageNum.Load(), 2);
    EXPECT_EQ(SaveKeys::CardDBs.Load()[2].currentCardLevel, 0);
    // The fixture's references still point into the scene that is gone, so both are fetched again
    // before the helpers below use them.
    gm = GameManager::Instance();
    ui = UIManager::Instance();
    host.Step();
    EXPECT_EQ(gm->StageNum, 2);
    EXPECT_EQ(gm->imageNum, 2);

    ReachResult();
    const Ref<GameObject>& result = ui->EngindUI->activeSelf() ? ui->EngindUI : ui->EndingUITwo;
    ASSERT_TRUE(result->activeSelf());
    Ending(result)->Continue();
    // The result clears the mark, so the next load plays the stored stage 4 and not the replayed
    // one.
    EXPECT_EQ(SaveKeys::TmpStageNum.Load(), 0);
    EXPECT_EQ(SaveKeys::StageNum.Load(), 4);
    // One copy was there before the replay, so at least 2 means the result added to it.
    EXPECT_GE(SaveKeys::CardDBs.Load()[2].currentCardAmount[0], 2);
}

TEST_F(CollectionScreens, ClosingThePreviewBeforeTheReplayStartsLeavesNoReplayMarked) {
    LoadWith(4, 0);
    Cards().cardDBs[2].currentCardAmount = {1, 0, 0, 0};
    Book().ShowPage(2);
    Preview().getButton->GetComponent<Button>()->Press();
    // Hidden before time has moved, so the wait begun by the press is still running and has to end
    // without loading or saving.
    Preview().gameObject().SetActive(false);
    // Twice the 0.5 s in which the replay above got under way, so one that had not been dropped
    // would have started by now.
    host.Advance(1.0);
    EXPECT_EQ(gm->TmpStageNum, 0);
    EXPECT_FALSE(SaveKeys::TmpStageNum.Exists());
    EXPECT_FALSE(Preview().getButton->activeSelf());
}

// [SECTION] The character grid

TEST_F(CollectionScreens, GridLocksCharactersWithoutAnOrdinaryCardAndShowsTheBestOne) {
    LoadWith(3, 0);
    Cards().cardDBs[0].currentCardAmount = {0, 0, 0, 1};   // the top card alone
    Cards().cardDBs[1].currentCardAmount = {1, 0, 1, 0};
    Collection& grid = Grid();
    grid.gameObject().SetActive(true);
    EXPECT_FALSE(grid.buttons[0]->GetComponent<Button>()->enabled());
    EXPECT_TRUE(grid.frames[0]->transform().GetChild(1).gameObject().activeSelf());
    EXPECT_TRUE(grid.buttons[1]->GetComponent<Button>()->enabled());
    // The highest level owned below the top one: {1, 0, 1, 0} gives level 2.
    EXPECT_EQ(PictureOf(grid.Images[1]), "card/p1/2");
    grid.buttons[1]->GetComponent<Button>()->Press();
    EXPECT_TRUE(Preview().gameObject().activeSelf());
    EXPECT_EQ(Preview().Text->GetComponent<TextLabel>()->text, "Stage2");

    // 12 characters: a third page, all locked; 13: the third page shows one
    for (int opponents : {2, 3}) {
        SCOPED_TRACE(opponents);
        // The grid counts players and opponents together at six a page. 10 + 2 = 12 fill two pages
        // and leave the third without characters; 10 + 3 = 13 put one on it.
        Cards().opponentCardDBs.resize(static_cast<size_t>(opponents));
        // A card for each opponent, so a locked slot on the third page means that no character
        // stands there.
        for (auto& r : Cards().opponentCardDBs) r.currentCardAmount = {1, 0, 0, 0};
        grid.index = 0;
        // Going back from page 0 wraps to the last page, which shows how many pages the grid
        // counts.
        grid.PrePage();
        EXPECT_EQ(grid.index, 2);
        EXPECT_EQ(grid.buttons[0]->GetComponent<Button>()->enabled(), opponents == 3);
        for (int i = 1; i < 6; ++i) EXPECT_FALSE(grid.buttons[static_cast<size_t>(i)]->GetComponent<Button>()->enabled());
        grid.NextPage();
        EXPECT_EQ(grid.index, 0);
    }
}

} // namespace
