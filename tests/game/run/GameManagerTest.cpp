/*
 * Runs the stage scene and checks its controller against the save store: what it takes over at
 * load, what it writes back and what stays in memory. A test that needs earlier progress puts it
 * into the store before Load, since the controller reads it there. The tests then set fields or
 * call methods, let the host step, and compare the fields with saved keys, labels and picture
 * names. Level changes, scene changes and the removal of objects are read only after a host step.
 */
#include <gtest/gtest.h>

#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "tests/game/run/RunSceneFixture.h"

using namespace velmoro;
using velmoro::test::RunSceneTest;

namespace {

TEST_F(RunSceneTest, FirstRunOnAnEmptyStoreWritesTheStartingProgress) {
    Load();
    EXPECT_EQ(SaveKeys::StageNum.Load(), 0);
    EXPECT_EQ(SaveKeys::IsTradeUI.Load(), 0);
    EXPECT_EQ(SaveKeys::gems.Load(), 0);
    EXPECT_EQ(SaveKeys::CardDBs.Load(), game::CardsContent().PlayerRecords());
    EXPECT_EQ(SaveKeys::OpponentCardDBs.Load(), game::CardsContent().OpponentRecords());
    // Keys other Parts of the game own stay absent
    EXPECT_FALSE(SaveKeys::TmpStageNum.Exists());
    // Exists tells a key never written from one saved as zero, which a loaded value alone could
    // not.
    EXPECT_FALSE(SaveKeys::isCardPackOpened.Exists());

    EXPECT_EQ(GemLabel(), "0");
    EXPECT_TRUE(ui->canvas->activeSelf());
    EXPECT_EQ(gm->imageNum, 0);
    // A picture name holds the character and then the level, so this is character 0 at level 0.
    // The frame name is empty at level 0 and "frame/" plus the level above it.
    EXPECT_EQ(Picture(), "card/p0/0");
    EXPECT_EQ(Frame(), "");
}

TEST_F(RunSceneTest, ProgressComesFromTheStoreAndTheRunnerStartsAtItsRecordedLevel) {
    Progress(12, 1, 37);
    auto records = game::CardsContent().PlayerRecords();
    // Record 2 is the one that counts: stage 12 over 10 characters leaves 2. A level set in
    // another record would not show in the picture or the frame.
    records[2].currentCardLevel = 1;
    SaveKeys::CardDBs.Save(records);
    Load();
    EXPECT_EQ(gm->StageNum, 12);
    EXPECT_EQ(gm->isTradeUI, 1);
    EXPECT_EQ(gm->gems, 37);
    EXPECT_EQ(GemLabel(), "37");
    EXPECT_EQ(gm->imageNum, 2);   // 12 stages over 10 characters
    EXPECT_EQ(Picture(), "card/p2/1");
    EXPECT_EQ(Frame(), "frame/1");
}

// The character is the remainder of the stage by the number of characters: 13 of 8 gives 5, 23 of
// 10 gives 3. Both counts are tried on each side of the wrap, where 7 of 8 is still 7 and 8 of 8
// is 0 again.
TEST(StageCharacter, CharactersTakeTheirStagesInOrderThenRepeat) {
    struct Case {
        int stage, characters, expected;
    };
    const Case cases[] = {{0, 8, 0}, {7, 8, 7}, {8, 8, 0}, {13, 8, 5}, {9, 10, 9}, {10, 10, 0}, {23, 10, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(GameManager::StageCharacter(c.stage, c.characters), c.expected) << c.stage << " of " << c.characters;
}

// A saved TmpStageNum of 6 wins over the saved stage 7 while the scene runs, and character and
// picture follow it. The store must still say 7 afterwards, or playing an old stage again would
// cost the player progress.
TEST_F(RunSceneTest, PendingReplayChangesTheStageInMemoryOnly) {
    Progress(7);
    SaveKeys::TmpStageNum.Save(6);
    Load();
    EXPECT_EQ(gm->TmpStageNum, 6);
    EXPECT_EQ(gm->StageNum, 6);
    EXPECT_EQ(gm->imageNum, 6);
    EXPECT_EQ(Picture(), "card/p6/0");
    EXPECT_EQ(SaveKeys::StageNum.Load(), 7);
}

TEST_F(RunSceneTest, StoredListsFromAnOlderBuildAreMendedBeforeTheStageUsesThem) {
    Progress(9);
    // A build with fewer characters stored eight records; stage 9 runs character 9
    auto records = game::CardsContent().PlayerRecords();
    records.resize(8);
    // These amounts must come through the mending, which shows that the short list is extended and
    // not replaced by a fresh one.
    records[3].currentCardAmount = {2, 1, 0, 0};
    SaveKeys::CardDBs.Save(records);
    LogCapture log;
    Load();
    EXPECT_TRUE(log.Contains("save: \"CardDB\" has 8 records for 10 characters"));
    EXPECT_EQ(Picture(), "card/p9/0");
    auto stored = SaveKeys::CardDBs.Load();
    // An assertion that ends the test here, because the next line indexes the list.
    ASSERT_EQ(stored.size(), 10u);
    EXPECT_EQ(stored[3].currentCardAmount, (std::vector<int>{2, 1, 0, 0}));
}

// Below level 2 a meter of 20 or more pays 20 for one level; below zero a level above 0 is given
// up for 20 on the meter. So 45 becomes 25 at level 1, then 5 at level 2, and -1 at level 1
// becomes 19 at level 0. Level 2 has nothing above it and keeps its 70, level 0 has nothing below
// it and keeps its -5.
TEST_F(RunSceneTest, LevelMeterRaisesAndLowersOneLevelPerPhysicsStep) {
    struct Case {
        const char* what;
        int meter, level;
        bool actualImage;
        std::vector<std::pair<int, int>> steps;   // (meter, level) after each step
    };
    const Case cases[] = {
        {"45 at level 0 takes two steps", 45, 0, false, {{25, 1}, {5, 2}, {5, 2}}},
        {"20 at level 1", 20, 1, false, {{0, 2}}},
        {"growing on at level 2", 70, 2, false, {{70, 2}}},
        {"-1 at level 1", -1, 1, false, {{19, 0}}},
        {"-5 at level 0 stays negative", -5, 0, false, {{-5, 0}}},
        {"a reward gate's top card freezes the rule", 60, 0, true, {{60, 0}}},
    };
    Load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one loaded scene, so meter, level and freeze flag are all set anew
        // before the first step of each.
        gm->gemCount = c.meter;
        StageRecord().currentCardLevel = c.level;
        gm->isActualImage = c.actualImage;
        for (auto [meter, level] : c.steps) {
            host.Step();
            EXPECT_EQ(gm->gemCount, meter);
            EXPECT_EQ(StageRecord().currentCardLevel, level);
            if (!c.actualImage) {
                EXPECT_EQ(Picture(), "card/p0/" + std::to_string(level));
                EXPECT_EQ(Frame(), level == 0 ? "" : "frame/" + std::to_string(level));
            }
        }
    }
    // Levels change in memory only; the stage result stores them
    EXPECT_EQ(SaveKeys::CardDBs.Load()[0].currentCardLevel, 0);
}

TEST_F(RunSceneTest, LevelChangesPlayTheirReactionOnTheRunnerInRealTime) {
    struct Case {
        int meter, level;
        const char* sound;
        const char* particles;
    };
    const Case cases[] = {{20, 0, "levelup", "EvoParticle"}, {-1, 1, "down", "BadParticle"}};
    Load();
    Player& runner = *gm->player;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        // The two meters sit right on the limits of the level rule: 20 is the least that raises
        // level 0, and -1 the first value that lowers level 1.
        gm->gemCount = c.meter;
        StageRecord().currentCardLevel = c.level;
        // The count keeps growing from case to case, so the test compares it with its value just
        // before the step.
        int light = Haptics::count(HapticImpact::Light);
        host.Step();
        auto particles = c.meter > 0 ? runner.evoParticle : runner.badParticle;
        EXPECT_EQ(particles->gameObject().name, c.particles);
        EXPECT_TRUE(runner.anim->GetBool("Evolution"));
        EXPECT_EQ(runner.audio->clip->name, c.sound);
        EXPECT_TRUE(particles->gameObject().activeSelf());
        EXPECT_TRUE(particles->isPlaying());
        EXPECT_EQ(Haptics::count(HapticImpact::Light), light + 1);

        // The stage stands still (a card pack ad); the reaction runs on
        Time::SetTimeScale(0);
        // With the time scale at 0 these waits pass in real time only. After 0.12 s the animator
        // flag is down while the particles still show; after 1.02 s in all the particles are off
        // too.
        host.Advance(0.12);
        EXPECT_FALSE(runner.anim->GetBool("Evolution"));
        EXPECT_TRUE(particles->gameObject().activeSelf());
        host.Advance(0.9);
        EXPECT_FALSE(particles->gameObject().activeSelf());
        // The scale is shared by everything that runs, and the next case needs a moving stage for
        // its level change.
        Time::SetTimeScale(1);
    }
}

// A stage number that divides by 5 leads to the merge scene, and 0 counts as one; 6 goes on to the
// next run.
TEST_F(RunSceneTest, StartNewStageGoesToMergeEveryFifthStageNumber) {
    struct Case {
        int stage;
        const char* scene;
    };
    for (const auto& c : {Case{5, "MergeScene"}, Case{6, "GameScene"}, Case{0, "MergeScene"}, Case{10, "MergeScene"}}) {
        SCOPED_TRACE(c.stage);
        temp.store().Clear();
        Progress(c.stage);
        Load();
        LogCapture log;
        gm->StartNewStage();
        EXPECT_TRUE(log.Contains("Stage : " + std::to_string(c.stage)));
        // The new scene is looked for only after a step, not straight after the call.
        host.Step();
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.scene);
    }
}

TEST_F(RunSceneTest, GemsAreSavedAtEveryChangeAndSpendingHasNoFloor) {
    Progress(3, 1, 3);
    Load();
    // From 3 gems, each single gain must be in the store before the next one is made.
    for (int balance : {4, 5, 6}) {
        gm->GainGems(1);
        EXPECT_EQ(SaveKeys::gems.Load(), balance);
        EXPECT_EQ(GemLabel(), std::to_string(balance));
    }
    gm->SpendGems(8);   // callers check the balance; the wallet does not
    EXPECT_EQ(gm->gems, -2);
    EXPECT_EQ(SaveKeys::gems.Load(), -2);
    EXPECT_EQ(GemLabel(), "-2");
}

TEST_F(RunSceneTest, HapticPowerPicksThePreset) {
    Load();
    struct Case {
        int power;
        int light, medium, heavy;
    };
    // Powers 0, 1 and 2 give one light, medium or heavy impact; 3 and -1 lie outside and give
    // none.
    for (const auto& c : {Case{0, 1, 0, 0}, Case{1, 0, 1, 0}, Case{2, 0, 0, 1}, Case{3, 0, 0, 0}, Case{-1, 0, 0, 0}}) {
        Haptics::Reset();
        gm->Haptic(c.power);
        EXPECT_EQ(Haptics::count(HapticImpact::Light), c.light) << c.power;
        EXPECT_EQ(Haptics::count(HapticImpact::Medium), c.medium) << c.power;
        EXPECT_EQ(Haptics::count(HapticImpact::Heavy), c.heavy) << c.power;
    }
}

TEST_F(RunSceneTest, ASecondControllerInTheSceneDestroysItsOwnObject) {
    Load();
    Runtime::Get().BeginBuild();
    auto extra = GameObject::Create("ExtraController");
    auto second = extra->AddComponent<GameManager>();
    // The second controller shares the card manager and the runner of the first, so coming second
    // is all that sets it apart.
    second->cardManager = gm->cardManager;
    second->player = gm->player;
    extra->AddComponent<UIManager>();
    Runtime::Get().EndBuild();
    host.Step();
    // The reference was never reassigned; it turns false because the object it points to is
    // destroyed.
    EXPECT_FALSE(extra);
    EXPECT_EQ(GameManager::Instance(), gm);
    EXPECT_EQ(UIManager::Instance(), ui);
}

TEST_F(RunSceneTest, ControllersAreGoneWithTheirScene) {
    Load();
    SceneManager::LoadScene("TradeScene");
    host.Step();
    // The instances must read as empty once the scene has changed, not point to objects of the old
    // one.
    EXPECT_FALSE(GameManager::Instance());
    EXPECT_FALSE(UIManager::Instance());
    EXPECT_FALSE(CardManager::Instance());
}

} // namespace
