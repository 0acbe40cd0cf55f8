#include <gtest/gtest.h>

#include "engine/anim/AudioDevice.h"
#include "engine/anim/AudioSource.h"
#include "game/art/ArtNames.h"
#include "engine/platform/Haptics.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/core/Feel.h"
#include "game/run/RunFeedback.h"
#include "tests/game/run/RunSceneFixture.h"

using namespace velmoro;
using velmoro::test::RunSceneTest;

namespace {

struct FillCase {
    int level, meter;
    float fill;
};

TEST(MeterFill, IsTheWayToTheNextLevelAndFullAtTheTop) {
    for (const FillCase& c : {FillCase{0, 0, 0.0f}, FillCase{0, 10, 0.5f}, FillCase{1, 15, 0.75f}, FillCase{0, -5, 0.0f},
                              FillCase{1, 35, 1.0f}, FillCase{2, 0, 1.0f}, FillCase{2, 13, 1.0f}, FillCase{2, -1, 0.0f}})
        EXPECT_FLOAT_EQ(MeterFill(c.meter, c.level), c.fill) << "level " << c.level << ", meter " << c.meter;
}

class RunFeedbackTest : public RunSceneTest {
protected:
    Ref<LevelMeter> Meter() const { return gm->player->gameObject().GetComponentInChildren<LevelMeter>(); }

    Ref<Button> FindButton(const std::string& name) const {
        for (auto& b : ui->canvas->GetComponentsInChildren<Button>(true))
            if (b->gameObject().name == name) return b;
        return {};
    }
    void Press(const std::string& name) {
        auto button = FindButton(name);
        ASSERT_TRUE(button) << name;
        button->onClick.Invoke();
    }
    std::string Caption(const std::string& name) const {
        auto button = FindButton(name);
        return button ? button->gameObject().GetComponentInChildren<TextLabel>(true)->text : "";
    }
    int Heard(const std::string& clip) const {
        int n = 0;
        for (auto& p : AudioDevice::Recorded()) n += p.clip == clip;
        return n;
    }
};

TEST_F(RunFeedbackTest, TheMeterOverTheCardFillsAndEmptiesWithTheLevelRule) {
    Load();
    auto meter = Meter();
    ASSERT_TRUE(meter && meter->fill);
    EXPECT_FLOAT_EQ(meter->fill->fillAmount(), 0.0f);

    struct Step {
        int add;
        int level;
        float fill;
        int litStars;
        const char* number;
    };
    // +30 at level 0: one level up, 10 left over; -15: back down a level with 15 of 20
    for (const Step& s : {Step{30, 1, 0.5f, 1, "Lv 2"}, Step{-15, 0, 0.75f, 0, "Lv 1"}, Step{45, 2, 1.0f, 2, "Lv 3"}}) {
        gm->gemCount += s.add;
        host.Step(90);
        EXPECT_EQ(StageRecord().currentCardLevel, s.level);
        EXPECT_NEAR(meter->fill->fillAmount(), s.fill, 0.02f) << "after " << s.add;
        int lit = 0;
        for (auto& star : meter->stars) lit += star->color.a == 1.0f;
        EXPECT_EQ(lit, s.litStars);
        ASSERT_TRUE(meter->levelText);
        EXPECT_EQ(meter->levelText->text, s.number);
    }
}

TEST_F(RunFeedbackTest, SoundAndVibrationSwitchesAreSavedObeyedAndSurviveARestart) {
    Load();
    EXPECT_TRUE(Feel::SoundOn());
    EXPECT_TRUE(Feel::HapticsOn());
    EXPECT_EQ(Caption("SoundSwitch"), "On");
    EXPECT_GE(Heard(art::kMusicLoop), 1) << "the music starts with the stage";
    Press("SoundSwitch");
    Press("HapticsSwitch");
    EXPECT_EQ(Caption("SoundSwitch"), "Off");

    // A restart: the store closed and opened again, the scene built anew
    SaveStore::Default().Close();
    Runtime::Get().Reset();
    ASSERT_TRUE(SaveStore::Default().Open(temp.path()));
    SetUp();
    Load();
    EXPECT_FALSE(Feel::SoundOn());
    EXPECT_FALSE(Feel::HapticsOn());
    EXPECT_EQ(Caption("SoundSwitch"), "Off");
    EXPECT_EQ(Caption("HapticsSwitch"), "Off");

    AudioDevice::ClearRecorded();
    const int haptics = Haptics::total();
    Feel::PlaySound(art::kSoundGem);
    gm->Haptic(1);
    gm->gemCount += 20;   // a level up: its fanfare and flash, silently
    host.Step(5);
    EXPECT_EQ(Heard(art::kSoundGem), 0);
    EXPECT_EQ(Heard(art::kMusicLoop), 0);
    EXPECT_EQ(Haptics::total(), haptics);
    EXPECT_TRUE(gm->player->audio->mute);
    EXPECT_EQ(AudioListener::volume(), 0.0f);

    Press("SoundSwitch");
    Feel::PlaySound(art::kSoundGem);
    EXPECT_EQ(Heard(art::kSoundGem), 1);
    EXPECT_EQ(Heard(art::kMusicLoop), 1) << "switching the sound on brings the music back";
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(RunFeedbackTest, TheDragHintShowsOnTheFirstStageUntilTheFirstDrag) {
    Load();
    auto hint = ui->canvas->transform().Find("DragHint");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->gameObject().activeSelf());
    Input::InjectPress(0, {500, 900});
    host.Step();
    EXPECT_FALSE(hint->gameObject().activeSelf());
}

} // namespace
