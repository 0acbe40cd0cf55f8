/*
 * Plays the merge scene through injected touches and checks what the player gets to see: the drop
 * highlight, the short answer line, the pop and gauge animations, the complete badge and the
 * hints. The tests that need a certain store save it before Load, because Load builds the scene
 * and runs its first frame. Expectations are read from the live scene through fm and board, which
 * each Load sets again. How many frames run before a check matters here, as several effects are
 * caught halfway and looked at again once they have ended.
 */
#include "tests/game/merge/MergeSceneFixture.h"

#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Slider.h"
#include "game/util/PulsingTweener.h"

namespace velmoro::test {
namespace {

// The object whose highlight is on now, or none
std::string Lit(const Transform& root) {
    // A depth-first walk with its own stack. Each lit highlight overwrites the result, so with two
    // of them on only the one visited last is reported.
    std::string lit;
    std::vector<const Transform*> todo{&root};
    while (!todo.empty()) {
        const Transform* t = todo.back();
        todo.pop_back();
        // A highlight counts only if its parents are active too. The name returned is that of the
        // object it sits under, such as "Slot7".
        if (t->gameObject().name == "DropHighlight" && t->gameObject().activeInHierarchy()) lit = t->parent()->gameObject().name;
        for (int i = 0; i < t->childCount(); ++i) todo.push_back(&t->GetChild(i));
    }
    return lit;
}

TEST_F(MergeSceneTest, WhileDraggedTheTokenLightsOnlyWhereItWouldLand) {
    // Level 5 is the top, so the pair in slots 3 and 4 has equal levels and still cannot merge.
    // Slot 7 is free, and slot 14 lies past the 12 open ones.
    SaveBoard(0, Board({{0, 2}, {1, 2}, {2, 3}, {3, 5}, {4, 5}}));
    Load();
    struct Case {
        const char* what;
        int from;
        glm::vec2 over;
        std::string lit;
    };
    const Case cases[] = {
        {"a token of its level", 1, SlotAt(0), "Slot0"},
        {"a token of another level", 1, SlotAt(2), ""},
        {"a top token on its twin", 4, SlotAt(3), ""},
        {"a free slot", 1, SlotAt(7), "Slot7"},
        {"a locked slot", 1, SlotAt(14), ""},
        {"the character", 1, Centre(fm->cur_characterImg->gameObject()), "Character"},
        {"the background", 1, glm::vec2(20, 20), ""},
    };
    Transform& canvas = *fm->slots->parent();
    for (const auto& c : cases) {
        const glm::vec2 from = SlotAt(c.from);
        Input::InjectPress(0, from);
        host.Step();
        // The finger travels in two moves with a frame after each, so the highlight is read while
        // the drag is still held.
        Input::InjectMove(0, (from + c.over) * 0.5f);
        host.Step();
        Input::InjectMove(0, c.over);
        host.Step();
        EXPECT_EQ(Lit(canvas), c.lit) << c.what;
        // Back where it started: let go over its own cell, nothing lit afterwards
        Input::InjectMove(0, from);
        host.Step();
        Input::InjectRelease(0, from);
        host.Step(2);
        EXPECT_EQ(Lit(canvas), "") << c.what;
    }
    // None of the seven drags may have merged, moved or fed a token.
    EXPECT_EQ(Shown(), Board({{0, 2}, {1, 2}, {2, 3}, {3, 5}, {4, 5}}));
}

TEST_F(MergeSceneTest, ABuyThatCannotHappenSaysWhyAndTheBuyHintWaitsForARealOne) {
    std::vector<int> full(kSlots, 0);
    // Only the 12 open slots are filled. The four locked ones stay 0 and still must not count as
    // room.
    for (int i = 0; i < kOpenSlots; ++i) full[static_cast<size_t>(i)] = 1;
    struct Case {
        const char* what;
        int gems;
        std::vector<int> board;
        std::string line;
        bool shakes;   // the gem counter
        bool hintStays;
    };
    const Case cases[] = {
        {"no gems", 0, Board({}), "Not enough gems", true, true},
        {"board full", 5, full, "Board full", false, true},
        {"a real buy", 1, Board({}), "", false, false},
    };
    for (const auto& c : cases) {
        // Every case starts on a store of its own, so the gems, board and hint state of the case
        // before do not carry over.
        TempStore store;
        SaveKeys::gems.Save(c.gems);
        SaveBoard(0, c.board);
        Load();
        ASSERT_TRUE(fm->buyTuto->activeSelf());
        Buy();
        EXPECT_EQ(Line(), c.line) << c.what;
        // No frame runs between the press and these checks, so the line, the shake and the hint
        // must all react within the press itself.
        EXPECT_EQ(Tween::IsTweening(*fm->feedback->gemCounter), c.shakes) << c.what;
        EXPECT_EQ(fm->buyTuto->activeSelf(), c.hintStays) << c.what;
        // The cast drops a part of a frame, which the extra 0.2 s makes up for.
        host.Step(static_cast<int>((MergeFeedback::kLineSeconds + 0.2f) / Time::deltaTime()));
        EXPECT_EQ(Line(), "") << c.what << ": the line goes after a moment";
    }
}

TEST_F(MergeSceneTest, ATapOnSomethingLockedAnswers) {
    // 70 is past the target of 60 but short of 180 and 240, so both the fourth marker and the next
    // arrow are still locked.
    SaveKeys::favorabilityList.Save({70, 0, 0, 0, 0});
    Load();
    Transform& marker3 = fm->fGauge->btns->GetChild(3);
    struct Case {
        const char* what;
        glm::vec2 at;
        std::string line;
    };
    const Case cases[] = {
        {"a locked slot", SlotAt(12) + glm::vec2(-50, -50), "This slot is locked"},
        {"a locked grade", Centre(marker3.GetChild(2).gameObject()), "Reach 180 affection to open it"},
        {"the arrow before she is complete", Centre(*fm->nextCharBtn), "Fill her heart to meet the next one"},
    };
    for (const auto& c : cases) {
        Tap(c.at);
        EXPECT_EQ(Line(), c.line) << c.what;
        // Hidden by hand so that a line left from this tap cannot pass for the answer to the next
        // one.
        fm->feedback->linePanel->SetActive(false);
    }
    EXPECT_EQ(fm->currentCharNo, 0);

    // Once the arrow is on, its tap switches the character and says nothing
    fm->GainFavor(200);
    // 70 and 200 more go past the last target of 240, which turns the arrow on.
    host.Step(2);
    Tap(Centre(*fm->nextCharBtn));
    EXPECT_EQ(fm->currentCharNo, 1);
    EXPECT_EQ(Line(), "");
}

TEST_F(MergeSceneTest, AMergePopsAndAFeedSendsItsValueToTheGauge) {
    SaveBoard(0, Board({{0, 2}, {1, 2}, {2, 1}}));
    Load();
    // Drag runs only three frames after the release, so the checks below still catch the new token
    // growing.
    Drag(SlotAt(1), SlotAt(0));
    Transform& merged = board->slots[0]->token->transform();
    EXPECT_LT(merged.localScale().x, 1.0f) << "the new token grows in";
    EXPECT_TRUE(fm->feedback->burst->gameObject().activeSelf());
    host.Step(30);
    EXPECT_FLOAT_EQ(merged.localScale().x, 1.0f);
    EXPECT_FALSE(fm->feedback->burst->gameObject().activeSelf());

    // A small feed: the "+3" heart flies and the bar eases to the new fill
    auto& bar = *fm->fGauge->favorSlider;
    // A level 1 token is worth 3 and the full bar stands for 240, so the fill ends at 3 / 240 =
    // 0.0125. Right after the drag it must lie strictly between 0 and that.
    Drag(SlotAt(2), Centre(fm->cur_characterImg->gameObject()));
    Transform& heart = *fm->feedback->gainHeart;
    EXPECT_TRUE(heart.gameObject().activeSelf());
    EXPECT_EQ(heart.GetChild(0).gameObject().GetComponent<TextLabel>()->text, "+3");
    EXPECT_GT(bar.value(), 0.0f);
    EXPECT_LT(bar.value(), 3.0f / 240.0f) << "on its way";
    host.Step(60);
    EXPECT_FLOAT_EQ(bar.value(), 3.0f / 240.0f);
    EXPECT_FALSE(heart.gameObject().activeSelf());
}

TEST_F(MergeSceneTest, ACompleteCharacterSaysSoAndTheNextArrowInvites) {
    // 230 is past 180, the target of grade 3, and 10 short of the last one. The 15 gained below
    // bring it to 245.
    SaveKeys::favorabilityList.Save({230, 0, 0, 0, 0});
    SaveKeys::favorGradetList.Save({3, 0, 0, 0, 0});
    Load();
    auto invite = fm->nextCharBtn->GetComponent<PulsingTweener>();
    EXPECT_FALSE(fm->completeBadge->activeSelf());
    EXPECT_FALSE(invite->enabled());
    fm->GainFavor(15);
    // Checked without a frame in between: GainFavor itself has to switch the badge and the arrow's
    // pulse.
    EXPECT_TRUE(fm->completeBadge->activeSelf());
    EXPECT_EQ(fm->completeBadge->transform().GetChild(0).gameObject().GetComponent<TextLabel>()->text, "Complete");
    EXPECT_TRUE(invite->enabled());
    fm->ChangeNextChar();
    EXPECT_FALSE(fm->completeBadge->activeSelf()) << "the next one is not complete yet";
    EXPECT_FALSE(invite->enabled());
}

TEST_F(MergeSceneTest, TheMergeHintShowsOnlyWhileAPairIsOnTheBoard) {
    // A buy costs one gem, and this test makes five of them.
    SaveKeys::gems.Save(5);
    Load();
    Buy();
    Buy();
    ASSERT_TRUE(fm->mergeTuto->activeSelf());
    Drag(SlotAt(1), Centre(fm->cur_characterImg->gameObject()));
    EXPECT_FALSE(fm->mergeTuto->activeSelf()) << "one token left: nothing to merge";
    Buy();
    EXPECT_TRUE(fm->mergeTuto->activeSelf()) << "a pair again, and no merge made yet";
    std::vector<int> occupied;   // from now on a bought token lands in a random free slot
    // The pair is looked up on the board, since the last buy may have landed in any free slot.
    const auto shown = Shown();
    for (int i = 0; i < kSlots; ++i)
        if (shown[static_cast<size_t>(i)] > 0) occupied.push_back(i);
    ASSERT_EQ(occupied.size(), 2u);
    Drag(SlotAt(occupied[1]), SlotAt(occupied[0]));
    EXPECT_FALSE(fm->mergeTuto->activeSelf());
    // These two buys put a pair on the board again, so only the merge already made can keep the
    // hint away.
    Buy();
    Buy();
    EXPECT_FALSE(fm->mergeTuto->activeSelf()) << "done with once a merge was made";
}

TEST_F(MergeSceneTest, AHintsHandLeavesItsTextClear) {
    Load();
    // Each hint is switched on by hand, whatever the scene would show at this point.
    for (const auto& hint : {fm->buyTuto, fm->mergeTuto, fm->giveTuto}) {
        hint->SetActive(true);
        host.Step();
        const Rect text = ScreenRect(hint->transform().Find("Text")->gameObject());
        const Rect hand = ScreenRect(hint->transform().Find("Hand")->gameObject());
        // The hand's right edge may touch the text's left edge but not pass it.
        EXPECT_LE(hand.x + hand.width, text.x) << hint->name;
    }
}

} // namespace
} // namespace velmoro::test
