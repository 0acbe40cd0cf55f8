/*
 * Checks how affection becomes grades, gauge markers, unlock animations and the choice of
 * character in the merge scene. A test that needs starting values writes them through SaveKeys
 * before Load, then drives fm with GainFavor or a character change and steps the host so that
 * animations can play. Affection and grade are saved in separate lists: after a load the locks
 * follow the affection, while the unlock animation follows a rise in grade. The full scale is 240,
 * with the markers' targets 60 apart.
 */
#include "tests/game/merge/MergeSceneFixture.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/time/Time.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"

namespace velmoro::test {
namespace {

// Marker i's button and lock cover
Ref<Button> MarkerButton(const FavorabilityGauge& g, int i) {
    // The lookup goes by child order: the marker's child 2 carries the button, and that button's
    // child 1 is the cover. Reordering these children in the scene breaks both helpers.
    return g.btns->GetChild(i).GetChild(2).gameObject().GetComponent<Button>();
}
// Reads the cover's own active flag, so the answer doesn't depend on whether the gauge's parents
// are active.
bool Locked(const FavorabilityGauge& g, int i) { return g.btns->GetChild(i).GetChild(2).GetChild(1).gameObject().activeSelf(); }

TEST(FavorabilityGaugeRule, MarkersSitAlongTheBarForAFullScaleOf240) {
    struct Case {
        float target, x;
    };
    // The bar is 600 wide and centred on 0, so x is (target / 240 - 0.5) × 600. A target of 60
    // gives (0.25 - 0.5) × 600 = -150.
    for (const auto& c : {Case{120, 0}, Case{0, -300}, Case{240, 300}, Case{60, -150}})
        EXPECT_FLOAT_EQ(FavorabilityGauge::MarkerX(c.target, 600), c.x) << c.target;
}

TEST_F(MergeSceneTest, TheSceneGaugeHasOneMarkerPerGradeLockedAboveTheAffection) {
    // 70 lies past the targets 0 and 60 but short of 120, so markers 0 and 1 are open and 2 to 4
    // stay locked. No grade is saved here: the affection alone decides the locks.
    SaveKeys::favorabilityList.Save({70, 0, 0, 0, 0});
    Load();
    const FavorabilityGauge& g = *fm->fGauge;
    EXPECT_NEAR(g.favorSlider->value(), 70.0f / 240.0f, 1e-6);
    const float xs[] = {-300, -150, 0, 150, 300};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(g.btns->GetChild(i).gameObject().GetComponent<RectTransform>()->anchoredPosition().x, xs[i], 1e-3) << i;
        EXPECT_EQ(Locked(g, i), i >= 2) << i;
        EXPECT_EQ(MarkerButton(g, i)->interactable(), i < 2) << i;
    }
    // A reached marker opens its illustration
    MarkerButton(g, 1)->Press();
    EXPECT_TRUE(fm->showCurrentImg->activeSelf());
    EXPECT_EQ(fm->showCurrentImg->transform().GetChild(1).gameObject().GetComponent<RawImage>()->texture->name, "merge/p0/illust1");
}

TEST_F(MergeSceneTest, AFeedThatReachesAGradeUnlocksItsMarkerAndSparkles) {
    // 55 is just short of the 60 that grade 1 needs, so a gain of 10 crosses exactly one target.
    SaveKeys::favorabilityList.Save({55, 0, 0, 0, 0});
    Load();
    fm->GainFavor(10);
    EXPECT_FLOAT_EQ(fm->GetFavor(), 65);
    EXPECT_EQ(fm->currentGrade, 1);
    EXPECT_EQ(fm->favorGradetList[0], 1);
    EXPECT_TRUE(fm->newGradeUnlocked);
    auto particles = fm->cur_characterImg->transform().GetChild(0).gameObject().GetComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(particles->emission.rateOverTime, 35.0f);
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_TRUE(MarkerButton(*fm->fGauge, 1)->interactable()) << "usable at once";
    EXPECT_TRUE(Locked(*fm->fGauge, 1)) << "the cover goes with the animation";
    // Turns 3.2 seconds into frames, enough to run past the picture change at about 2.9 seconds,
    // which comes last.
    host.Step(static_cast<int>(3.2f / Time::deltaTime()));
    EXPECT_FALSE(Locked(*fm->fGauge, 1));
    EXPECT_EQ(fm->cur_characterImg->sprite->name, "merge/p0/1");
}

TEST_F(MergeSceneTest, TheUnlockChainReachesTheHeartAt1Point4AndTheNewPictureAt2Point9Seconds) {
    SaveKeys::favorabilityList.Save({100, 0, 0, 0, 0});
    // Grade 1 is saved as already earned, so going from 100 to 130 crosses only the target at 120
    // and plays a single unlock.
    SaveKeys::favorGradetList.Save({1, 0, 0, 0, 0});
    Load();
    fm->GainFavor(30);   // grade 2
    const auto heart = fm->fGauge->heartEffect;
    const double fed = Time::time();
    // -1 means not seen yet. If either event never comes, its value stays -1 and the time checks
    // below fail.
    double heartAt = -1, pictureAt = -1;
    for (int frame = 0; frame < 300 && pictureAt < 0; ++frame) {
        host.Step();
        // Keeps only the first frame that shows the heart, because the heart is hidden again
        // before the chain ends.
        if (heartAt < 0 && heart->gameObject().activeSelf()) heartAt = Time::time() - fed;
        if (fm->cur_characterImg->sprite->name == "merge/p0/2") pictureAt = Time::time() - fed;
    }
    // A tween first moves in the frame after it is made: each of the six steps may start a frame late
    EXPECT_NEAR(heartAt, 1.4, 4.0 / 60.0);
    // The picture comes later in the chain than the heart, so more late frames can have added up
    // and the tolerance is wider: 7 frames instead of 4.
    EXPECT_NEAR(pictureAt, 2.9, 7.0 / 60.0);
    EXPECT_FALSE(heart->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(heart->localScale().x, 1.2f);
}

TEST_F(MergeSceneTest, AFeedCrossingTwoTargetsPlaysOnlyTheHigherUnlock) {
    Load();
    // From 0 to 130 passes both 60 and 120 but not 180, so the grade goes straight from 0 to 2.
    fm->GainFavor(130);   // grades 1 and 2 at once
    EXPECT_EQ(fm->favorGradetList[0], 2);
    host.Step(200);
    EXPECT_FALSE(Locked(*fm->fGauge, 2));
    EXPECT_TRUE(MarkerButton(*fm->fGauge, 1)->interactable());
    EXPECT_TRUE(Locked(*fm->fGauge, 1)) << "the skipped grade's cover stays until the gauge is set again";
    EXPECT_FALSE(fm->showIllustTut->activeSelf()) << "only a grade 1 unlock shows the illustration tutorial";
}

TEST_F(MergeSceneTest, ReachingGradeOneTheFirstTimeShowsTheIllustrationTutorialHalfASecondLater) {
    Load();
    fm->GainFavor(60);
    // 2.9 × 60 + 3 is 177 frames, or 2.95 seconds: the unlock has about played out, but the half
    // second of delay is still running. The 33 frames after it make 210, or 3.5 seconds, just past
    // the 3.4 at which the tutorial is due.
    host.Step(static_cast<int>(2.9f * 60) + 3);
    EXPECT_FALSE(fm->showIllustTut->activeSelf());
    host.Step(33);
    EXPECT_TRUE(fm->showIllustTut->activeSelf());
    EXPECT_TRUE(fm->isIllustTutorial);
    EXPECT_FALSE(SaveKeys::isIllustTutorial.Load()) << "kept in memory only";
}

TEST_F(MergeSceneTest, AnUnlockBelongsToTheCharacterThatEarnedIt) {
    // Character 1's last grade is reached (which makes it complete and opens character 2), and
    // the player moves on at once, before the unlock has played out
    SaveKeys::favorabilityList.Save({240, 200, 0, 0, 0});
    SaveKeys::favorGradetList.Save({4, 3, 0, 0, 0});
    // Character 1 is a valid saved choice only because character 0 is complete at 240. Otherwise
    // the load would replace it.
    SaveKeys::currentCharNo.Save(1);
    Load();
    fm->GainFavor(70);
    ASSERT_EQ(fm->favorGradetList[1], 4);
    // Half a second in, the chain is under way but its heart (1.4 s) and new picture (2.9 s) are
    // still to come, so a step left running would change character 2's gauge or picture.
    host.Step(30);
    fm->ChangeNextChar();
    ASSERT_EQ(fm->currentCharNo, 2);
    host.Step(static_cast<int>(3.5f / Time::deltaTime()));
    const std::string unearned = "merge/p" + std::to_string(game::MergeRosterIndex(2)) + "/0";
    // Starts at 1 because marker 0 has the target 0 and is open even without affection.
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(Locked(*fm->fGauge, i)) << "character 2's marker " << i << " stays locked";
    EXPECT_EQ(fm->cur_characterImg->sprite->name, unearned);
    EXPECT_FALSE(fm->fGauge->heartEffect->gameObject().activeSelf());
    // From marker 4, the one being unlocked: its button, the cover, then the lock picture inside.
    // An animation cut short must not leave this scaled.
    Transform& lock = fm->fGauge->btns->GetChild(4).GetChild(2).GetChild(1).GetChild(0);
    EXPECT_FLOAT_EQ(lock.localScale().x, 1.0f) << "the lock is back at rest";

    // Character 1 keeps what it earned
    fm->ChangePrevChar();
    // The animation never finished for character 1, yet the cover is gone: switching back sets the
    // locks from the affection, now 270.
    EXPECT_FALSE(Locked(*fm->fGauge, 4));
    EXPECT_EQ(fm->cur_characterImg->sprite->name, "merge/p" + std::to_string(game::MergeRosterIndex(1)) + "/4");
}

TEST_F(MergeSceneTest, ASavedCharacterPastTheUnlockedOnesIsMendedToTheNearestPlayable) {
    struct Case {
        std::vector<float> favor;
        int saved, shown;
    };
    // The highest playable number is the count of complete characters from the start of the list.
    // One complete turns a saved 3 into 1, and none turns a saved 2 into 0.
    const Case cases[] = {
        {{240, 0, 0, 0, 0}, 3, 1},   // 0 complete: 0 and 1 can be chosen
        {{0, 0, 0, 0, 0}, 2, 0},
    };
    for (const auto& c : cases) {
        TempStore store;
        // A new capture for each case, so the single expected error is counted for that case
        // alone.
        LogCapture lines;
        SaveKeys::favorabilityList.Save(c.favor);
        SaveKeys::currentCharNo.Save(c.saved);
        Load();
        EXPECT_EQ(fm->currentCharNo, c.shown) << c.saved;
        EXPECT_EQ(SaveKeys::currentCharNo.Load(), c.shown) << c.saved;
        EXPECT_EQ(lines.Errors(), 1) << c.saved;
        EXPECT_TRUE(lines.Contains("\"currentCharNo\"")) << c.saved;
        EXPECT_EQ(fm->charName->text, fm->charNames[static_cast<size_t>(c.shown)]) << c.saved;
    }
}

TEST_F(MergeSceneTest, TheTutorialCopyOfTheGaugeShowsTheLocksAsTheyStand) {
    SaveKeys::favorabilityList.Save({70, 0, 0, 0, 0});
    Load();
    fm->showIllustTut->SetActive(true);
    // The copy is read only after it has been activated and given frames to take over the locks.
    host.Step(2);
    auto copy = fm->showIllustTut->GetComponent<TutorialGauge>();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(copy->btns->GetChild(i).GetChild(2).GetChild(1).gameObject().activeSelf(), i >= 2) << i;
}

TEST_F(MergeSceneTest, CompletedCharactersCanBeChosenAndTheChoiceWraps) {
    // Characters 0 and 1 complete: 0, 1 and 2 can be chosen. Character 1 reaches the shown
    // character's maximum; character 3's affection counts for nothing after an incomplete one
    SaveKeys::favorabilityList.Save({240, 300, 10, 500, 0});
    SaveKeys::favorGradetList.Save({4, 4, 0, 4, 0});
    SaveKeys::currentCharNo.Save(2);
    Load();
    EXPECT_EQ(fm->completeCount, 2);
    EXPECT_TRUE(fm->nextCharBtn->GetComponent<Button>()->interactable());
    // With 0 to 2 open, next from 2 wraps to 0, and previous from 0 wraps back to 2.
    fm->ChangeNextChar();
    EXPECT_EQ(fm->currentCharNo, 0);
    EXPECT_EQ(fm->cur_characterImg->sprite->name, "merge/p0/4");
    EXPECT_EQ(fm->backgroundImg->sprite->name, "merge/bg0");
    EXPECT_EQ(fm->charName->text, "Aria");
    fm->ChangePrevChar();
    EXPECT_EQ(fm->currentCharNo, 2);
    EXPECT_EQ(SaveKeys::currentCharNo.Load(), 2) << "a change alone saves nothing (it was 2 already)";
    fm->ChangePrevChar();
    EXPECT_EQ(fm->currentCharNo, 1);

    // Every character is measured against the shown character's maximum
    fm->currentChar.maxFavor = 5;
    // A gain of 0 changes no affection but makes the count run again. Against a maximum of 5, the
    // values 240, 300, 10 and 500 are complete and the last 0 is not, which gives 4.
    fm->GainFavor(0);
    EXPECT_EQ(fm->completeCount, 4);
}

TEST_F(MergeSceneTest, WithEveryCharacterCompleteTheChoiceStaysInsideTheList) {
    SaveKeys::favorabilityList.Save({240, 240, 240, 240, 240});
    SaveKeys::currentCharNo.Save(4);
    Load();
    // Five complete would open number 5 by the usual rule, but the list ends at 4, so the choice
    // must wrap there.
    EXPECT_EQ(fm->completeCount, 5);
    fm->ChangeNextChar();
    EXPECT_EQ(fm->currentCharNo, 0);
    fm->ChangePrevChar();
    EXPECT_EQ(fm->currentCharNo, 4);
}

TEST_F(MergeSceneTest, SwitchingCharactersSwapsTheBoardAndReappliesTheLocks) {
    // Character 0 is complete, so character 1 can be chosen. Its 130 is past 120 but short of 180,
    // which opens markers 0 to 2.
    SaveKeys::favorabilityList.Save({240, 130, 0, 0, 0});
    std::vector<SlotState> boards(5, SlotState{std::vector<int>(kSlots, 0)});
    boards[0].slotStates = Board({{0, 2}});
    boards[1].slotStates = Board({{3, 4}, {4, 1}});
    SaveKeys::slotstates.Save(boards);
    Load();
    EXPECT_FALSE(Locked(*fm->fGauge, 4));
    fm->ChangeNextChar();
    EXPECT_EQ(Shown(), Board({{3, 4}, {4, 1}}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Locked(*fm->fGauge, i), i >= 3) << i;
    EXPECT_NEAR(fm->fGauge->favorSlider->value(), 130.0f / 240.0f, 1e-6);
    // The next board change saves the new character's board and number
    Drag(SlotAt(4), SlotAt(8));
    // Only the shown character's board takes the move from slot 4 to 8; character 0's saved board
    // has to stay as it was.
    EXPECT_EQ(Saved(1), Board({{3, 4}, {8, 1}}));
    EXPECT_EQ(Saved(0), Board({{0, 2}}));
    EXPECT_EQ(SaveKeys::currentCharNo.Load(), 1);
}

TEST_F(MergeSceneTest, BackToMainLeavesForTheRun) {
    Load();
    // The button is found by its object's name, so renaming it in the scene would leave nothing
    // pressed and the scene unchanged.
    for (const auto& b : FindObjectsOfType<Button>())
        if (b->gameObject().name == "BackButton") b->Press();
    host.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "GameScene");
}

} // namespace
} // namespace velmoro::test
