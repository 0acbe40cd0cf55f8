/*
 * Runs the card pack screen inside the loaded run scene: the draw, the timed reveal, the way on
 * after the last claim, and the two ways in, from the progress panel and from the heads-up button
 * behind a rewarded ad. The tests first write progress to the store and then load the scene, act
 * through buttons or by activating the pack canvas, and compare what is shown with what was saved.
 * Time is moved by the host, so a wait is checked just before and just after its end.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/MeshRenderer.h"
#include "engine/anim/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/collection/CardPackPanel.h"
#include "game/collection/GachaScript.h"
#include "tests/game/run/StageEndFixture.h"

using namespace velmoro;
using velmoro::test::StageEndTest;

namespace {

// A drawn card as its face shows it: "card/p<character>/<level>"
struct Drawn {
    // A name that does not parse leaves -1 here, which the opening test checks before it uses the
    // character as an index.
    int character = -1, level = -1;
};
// Reads the draw back from the picture on the face and not from the script's own records, so a
// face that differs from the card stored makes the tests fail.
Drawn DrawnOf(const Ref<GameObject>& face) {
    const std::string name = face->GetComponent<MeshRenderer>()->textureName();
    Drawn d;
    if (std::sscanf(name.c_str(), "card/p%d/%d", &d.character, &d.level) != 2) ADD_FAILURE() << name;
    return d;
}

// Adds up a character's copies over its levels, so {2, 1, 0, 0} gives 3. The result is indexed by
// character, like the records.
std::vector<int> TotalsOf(const std::vector<CardDB>& records) {
    std::vector<int> totals(records.size(), 0);
    for (size_t i = 0; i < records.size(); ++i)
        for (int n : records[i].currentCardAmount) totals[i] += n;
    return totals;
}

class CardPackTest : public StageEndTest {
protected:
    Ref<GachaScript> Gacha() const { return ui->GachaCanvas->GetComponent<GachaScript>(); }
    // The panel must be a direct find under the canvas by this name, as the result is dereferenced
    // at once.
    Ref<GameObject> ProgressPanel() const {
        return Ref<GameObject>(ui->canvas->transform().Find("CardPackPanel")->gameObject());
    }
};

TEST(CardPackDraw, LevelOfADrawFollowsTheTable) {
    struct Case {
        int r, level;
    };
    // The first and last r of each band are tried: 0 to 39 gives level 0, 40 to 69 level 1, 70 to
    // 99 level 2. A bound moved by one fails here.
    for (const auto& c : {Case{0, 0}, Case{39, 0}, Case{40, 1}, Case{69, 1}, Case{70, 2}, Case{99, 2}})
        EXPECT_EQ(GachaScript::DrawnLevel(c.r), c.level) << "r = " << c.r;
}

// [SECTION] The opening

TEST_F(CardPackTest, OpeningDrawsThreeCardsAndStoresThemBeforeTheOpenButtonIsPressed) {
    for (bool fromButton : {false, true}) {
        SCOPED_TRACE(fromButton ? "from the heads-up button" : "from the progress panel");
        // Empties the store between the passes, so the cards saved by the first do not count in
        // the second.
        temp.store().Clear();
        Progress(2);
        Load();
        // Has to be read before the canvas is activated, because activation already draws the
        // cards and saves them.
        const std::vector<int> before = TotalsOf(SaveKeys::CardDBs.Load());
        // Set ahead of the activation, which reads it to decide whether the player object stays
        // active.
        Gacha()->_isCardPackButton = fromButton;
        ui->GachaCanvas->SetActive(true);
        GachaScript& gacha = *Gacha();

        EXPECT_FALSE(gm->CurrentMap->activeSelf());
        EXPECT_EQ(gm->player->gameObject().activeSelf(), fromButton);   // the camera still rides on it
        EXPECT_LT(glm::distance(gm->player->mainCamera->transform().position(), gacha.CamPos->transform().position()), 1e-3f);
        ASSERT_TRUE(gacha.cardPack);
        EXPECT_LT(glm::distance(gacha.cardPack->transform().position(), gacha.CardPackSpawnPos->transform().position()), 1e-3f);
        EXPECT_TRUE(gacha.openBtn->activeSelf());
        EXPECT_FALSE(gacha.claimBtn->activeSelf());
        ASSERT_EQ(gacha.Cards.size(), 3u);

        std::vector<int> expected = before;
        for (int i = 0; i < 3; ++i) {
            const Drawn d = DrawnOf(gacha.Cards[i]);
            ASSERT_GE(d.character, 0);
            // Counting up per face lets two draws of one character add two. Levels are not
            // compared here, just the totals per character.
            ++expected[static_cast<size_t>(d.character)];
            // The slot's frame: off at level 0, the whole frame picture of the level otherwise
            auto frame = gacha.Cards[i]->transform().parent()->GetChild(6).gameObject().GetComponent<SpriteRenderer>();
            EXPECT_EQ(frame->enabled(), d.level > 0) << "card " << i;
            if (d.level > 0) {
                EXPECT_EQ(frame->spriteName(), "frame/" + std::to_string(d.level));
            }
        }
        EXPECT_EQ(TotalsOf(SaveKeys::CardDBs.Load()), expected);
    }
}

// The amounts are compared level by level, so draws at levels 0, 0 and 2 must add {2, 0, 1, 0}. If
// a draw started from the amounts before the pack and not from those left by the previous draw,
// one of the two at level 0 would be lost.
TEST_F(CardPackTest, TheSameCharacterDrawnAgainCountsEveryTime) {
    Progress(2);
    Load();
    // With one character every draw hits it
    gm->cardManager->girlTextures.resize(1);
    const std::vector<int> amounts = gm->cardManager->cardDBs[0].currentCardAmount;
    ui->GachaCanvas->SetActive(true);
    std::vector<int> expected = amounts;
    for (const auto& face : Gacha()->Cards) ++expected[static_cast<size_t>(DrawnOf(face).level)];
    EXPECT_EQ(SaveKeys::CardDBs.Load()[0].currentCardAmount, expected);
}

// [SECTION] Reveal and the way on

TEST_F(CardPackTest, RevealWaitsForEachCardAndTheLastClaimRoutesOn) {
    struct Case {
        const char* what;
        bool fromButton;
        // How many packs in this chain were claimed before. From the progress panel, 0 leads to
        // the offer of another pack and 1 to the next stage; from the heads-up button it has no
        // say.
        int appearCount;
        bool offersAnother;   // the reward panel comes up
        bool loads;           // else the last claim loads the run scene again
        int savedStage;
    };
    const Case cases[] = {
        {"first progress pack: another is offered", false, 0, true, false, 2},
        {"second progress pack: the next stage", false, 1, false, true, 3},
        {"heads-up pack: the stage again, whatever came before", true, 1, false, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        temp.store().Clear();
        Progress(2);
        Load();
        GachaScript& gacha = *Gacha();
        gacha._isCardPackButton = c.fromButton;
        gacha.appearCount = c.appearCount;
        ui->GachaCanvas->SetActive(true);
        auto anim = gacha.cardPackAnim;

        ASSERT_TRUE(Press("OpenButton"));
        EXPECT_TRUE(anim->GetBool("Open"));
        EXPECT_FALSE(Shown("OpenButton"));
        // With the time scale at 0 a wait in game time would not end. The claim must be hidden at
        // 4.9 s and shown at 5.05 s, which puts the wait at about 5 s.
        Time::SetTimeScale(0);   // the opening waits in real time
        // Until the claim can be pressed, its place shows the wait cue, never an empty spot
        host.Advance(4.9);
        EXPECT_FALSE(Shown("ClaimButton"));
        EXPECT_TRUE(Shown("ClaimWait"));
        host.Advance(0.15);
        EXPECT_TRUE(Shown("ClaimButton"));
        EXPECT_FALSE(Shown("ClaimWait"));
        Time::SetTimeScale(1);
        // Opening leads to the first claim, and two of the three claims reveal a further card.
        // After each of these the button is gone at 1.9 s and back by 2.05 s.
        for (const char* reveal : {"Appear2", "Appear3"}) {
            ASSERT_TRUE(Press("ClaimButton"));
            EXPECT_TRUE(anim->GetBool(reveal));
            EXPECT_FALSE(Shown("ClaimButton"));
            host.Advance(1.9);
            EXPECT_FALSE(Shown("ClaimButton"));
            EXPECT_TRUE(Shown("ClaimWait"));
            host.Advance(0.15);
            EXPECT_FALSE(Shown("ClaimWait"));
        }
        // Captured from here on, so a stage line logged by the earlier Load cannot pass for one
        // logged by the last claim.
        LogCapture log;
        ASSERT_TRUE(Press("ClaimButton"));
        EXPECT_FALSE(Shown("ClaimWait")) << "nothing left to wait for";
        EXPECT_FALSE(gacha.cardPack);
        EXPECT_EQ(gacha.claimCount, 0);
        EXPECT_TRUE(gacha.Cards.empty());
        EXPECT_EQ(ui->RewardPanel->activeSelf(), c.offersAnother);
        EXPECT_EQ(gacha.appearCount, c.appearCount + (c.offersAnother ? 1 : 0));
        EXPECT_EQ(log.Contains("Stage : " + std::to_string(c.savedStage)), c.loads);
        EXPECT_EQ(SaveKeys::StageNum.Load(), c.savedStage);
        // Gives a requested load its turn. The checks on gacha and ui stand before it, because a
        // newly loaded scene replaces the objects they refer to.
        host.Step();
        EXPECT_EQ(SceneManager::GetActiveScene().name, "GameScene");
        // A different GameManager shows that the run scene was really loaded again, since the
        // scene name is the same in either case.
        EXPECT_EQ(GameManager::Instance() != gm, c.loads);
    }
}

// [SECTION] Pack progress

TEST_F(CardPackTest, ProgressFillsAThirdPerResultAndEveryThirdOpensAPack) {
    struct Case {
        float stored;   // < 0: never saved
        const char* label;
        float saved;
        bool opens;
    };
    // One result adds 0.333, so the store goes from nothing to 0.333 and then 0.666. The third
    // reaches 0.999, is labelled 100%, opens the pack and saves 0 for the next round.
    const Case cases[] = {{-1, "33%", 0.333f, false}, {0.333f, "67%", 0.666f, false}, {0.666f, "100%", 0.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        temp.store().Clear();
        Progress(2);
        // A negative value skips the save, so the first row runs with the key absent.
        if (c.stored >= 0) SaveKeys::Percentage.Save(c.stored);
        Load();
        ReachResult();
        ASSERT_TRUE(Press("ContinueButton"));
        auto panel = ProgressPanel()->GetComponent<CardPackPanel>();
        EXPECT_TRUE(panel->gameObject().activeInHierarchy());
        EXPECT_FALSE(panel->NextBtn->activeSelf());
        host.Advance(1.6);
        EXPECT_EQ(panel->percentagetxt->text, c.label);
        EXPECT_NEAR(SaveKeys::Percentage.Load(), c.saved, 1e-5f);
        // The image covers what is still missing, so its fill shrinks as progress grows: from
        // 0.333 stored it ends at 1 - 0.333 - 0.333 = 0.334.
        EXPECT_NEAR(panel->ProgressImage->GetComponent<Image>()->fillAmount(), 1.0f - (c.stored < 0 ? 0 : c.stored) - 0.333f, 1e-3f);
        EXPECT_EQ(panel->NextBtn->activeSelf(), !c.opens);
        EXPECT_EQ(ui->GachaCanvas->activeSelf(), c.opens);
        EXPECT_EQ(ui->canvas->activeSelf(), !c.opens);
        if (c.opens) {
            EXPECT_FALSE(Gacha()->_isCardPackButton);
        }
    }
}

// [SECTION] The heads-up card pack button

struct PackCase {
    const char* network;
    enum { NoAd, Closed, Watched } outcome;
};

// StageEndTest brings the fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second ::testing::Test base.
class CardPackButtonTest : public CardPackTest, public ::testing::WithParamInterface<PackCase> {};

TEST_P(CardPackButtonTest, StageAlwaysGoesOnAndOnlyARewardOpensThePack) {
    const PackCase& c = GetParam();
    StartAds(c.network);
    Progress(3);
    Load();
    ASSERT_TRUE(Press("CardPackButton"));
    if (c.outcome == PackCase::NoAd) {
        // The load-failed panel waits 2 s of game time: time must run for it to go
        EXPECT_EQ(Time::timeScale(), 1.0f);
        ASSERT_TRUE(ads->loadFailedPanel());
        EXPECT_TRUE(ads->loadFailedPanel()->activeSelf());
        host.Advance(2.1);
        EXPECT_FALSE(ads->loadFailedPanel()->activeSelf());
    } else {
        EXPECT_EQ(Time::timeScale(), 0.0f);
        // The ad holds the game at time scale 0, so its end is seen by the scale going back to 1.
        // The limit keeps a hold that does not end from hanging the test.
        ASSERT_TRUE(host.RunUntil([] { return Time::timeScale() == 1.0f; }, 3000));
        host.Advance(0.5);
    }
    const bool opened = c.outcome == PackCase::Watched;
    EXPECT_EQ(ui->GachaCanvas->activeSelf(), opened);
    EXPECT_EQ(ui->canvas->activeSelf(), !opened);
    EXPECT_EQ(ui->CardPackButton->activeSelf(), !opened);
    // The key may be absent when no pack was opened, and that counts as false.
    EXPECT_EQ(SaveKeys::isCardPackOpened.LoadOr(false), opened);
    if (opened) {
        EXPECT_TRUE(Gacha()->_isCardPackButton);
    }
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// Past the finish line the stage ends as finished: no pack screen takes the track (and the ending
// with it) away
class FinishedStageTest : public CardPackTest {
protected:
    // The network fills and the viewer watches, so a pack that stays shut cannot be put down to a
    // missing ad. The button must be up at the start, or finding it hidden after the crossing
    // would prove nothing.
    void SetUp() override {
        CardPackTest::SetUp();
        StartAds("fill=1,latency=0.1,duration=2,viewer=watch");
        Progress(3);
        Load();
        ASSERT_TRUE(ui->CardPackButton->activeSelf());
    }
};

TEST_F(FinishedStageTest, HeadsUpPackIsRefusedFromTheCrossingAndTheResultIsBooked) {
    ReachFinish();
    EXPECT_FALSE(ui->CardPackButton->activeSelf());
    // Calls the handler directly, as the button is already hidden and the refusal has to come from
    // the handler itself.
    gm->CardPackButton();   // a tap handled in the frame of the crossing
    EXPECT_EQ(Time::timeScale(), 1.0f);
    host.Advance(3.05);
    EXPECT_EQ(sim->stats().shown, 0);
    EXPECT_FALSE(ui->GachaCanvas->activeSelf());
    EXPECT_TRUE(gm->CurrentMap->activeSelf());
    // Either of the two ending panels may come up, so the test goes on with the one that is
    // active.
    const Ref<GameObject>& panel = ui->EndingUITwo->activeSelf() ? ui->EndingUITwo : ui->EngindUI;
    ASSERT_TRUE(panel->activeSelf());
    const size_t character = static_cast<size_t>(gm->imageNum);
    const int booked = TotalsOf(gm->cardManager->cardDBs)[character];
    // At this point the card is booked in memory alone. The store gets it, together with the next
    // stage number, when Continue is pressed.
    EXPECT_GT(booked, TotalsOf(SaveKeys::CardDBs.Load())[character]);
    Ending(panel)->Continue();
    EXPECT_EQ(SaveKeys::StageNum.Load(), 4);
    EXPECT_EQ(TotalsOf(SaveKeys::CardDBs.Load())[character], booked);
}

TEST_F(FinishedStageTest, RewardedPackOpensWithTheStageStillShortOfTheLine) {
    // A stride before the line when the button is pressed
    auto& follower = *gm->player->follower;
    // The follower gets its spline some steps after the load, and the distance is set along that
    // spline, so the test waits for it first.
    ASSERT_TRUE(host.RunUntil([&] { return bool(follower.spline); }, 10));
    follower.SetDistance(FinishOf(gm->StageNum) - 1.0f);
    ASSERT_TRUE(Press("CardPackButton"));
    ASSERT_TRUE(host.RunUntil([&] { return ui->GachaCanvas->activeSelf(); }, 3000));
    // The pack screen has hidden the map by now, so the search is told to take in inactive
    // objects.
    EXPECT_FALSE(gm->CurrentMap->GetComponentInChildren<Final>(true)->finished());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The names are indexed by the outcome's value, so their order must follow the enum, and a new
// outcome needs a name here. GoogleTest accepts letters, digits and underscores in them and wants
// them unique.
std::string OutcomeName(const ::testing::TestParamInfo<PackCase>& info) {
    const char* names[] = {"NoAdReady", "ClosedEarly", "Watched"};
    return names[info.param.outcome];
}

INSTANTIATE_TEST_SUITE_P(Ads, CardPackButtonTest,
                         ::testing::Values(PackCase{"fill=0", PackCase::NoAd},
                                           PackCase{"fill=1,latency=0.1,duration=2,viewer=close", PackCase::Closed},
                                           PackCase{"fill=1,latency=0.1,duration=2,viewer=watch", PackCase::Watched}),
                         OutcomeName);

} // namespace
