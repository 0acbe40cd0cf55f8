/*
 * Checks what the player sees, hears and feels during a run, and that the settings switches rule
 * over it. Plain tests fix the arithmetic of the meter; the scene tests load a stage, change the
 * controller's meter or press a button through its onClick, step the host, and read widgets,
 * recorded sounds and vibration counts. Settings live in the save store and also in state shared
 * by the whole process, so a restart is played by closing the store, resetting the runtime and
 * building the scene again. Tests that change the language, the motion or the system preferences
 * put them back at their end.
 */
#include <gtest/gtest.h>

#include "engine/anim/AudioDevice.h"
#include "engine/anim/AudioSource.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SpriteRenderer.h"
#include "engine/core/HeadlessHost.h"
#include "game/art/ArtNames.h"
#include "engine/platform/Haptics.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/platform/SystemPreferences.h"
#include "engine/tween/Motion.h"
#include "engine/tween/Tween.h"
#include "game/content/Strings.h"
#include "game/core/Feel.h"
#include "game/core/SaveKeys.h"
#include "game/core/SettingsKeys.h"
#include "game/scenes/SettingsPanel.h"
#include "game/util/FloatingTweener.h"
#include "game/run/RunFeedback.h"
#include "tests/game/run/RunSceneFixture.h"

using namespace velmoro;
using velmoro::test::RunSceneTest;

namespace {

// One table row for both meter functions: fill holds the expected share of the bar in the first
// test and the expected debt, a whole number, in the second.
struct FillCase {
    int level, meter;
    float fill;
};

// Below level 2 the fill is the meter over 20, held between 0 and 1: 15 gives 0.75, 35 gives 1 and
// -5 gives 0. At level 2 there is no next level to fill toward, so the bar is full from a meter of
// 0 upward and empty only below zero.
TEST(MeterFill, IsTheWayToTheNextLevelAndFullAtTheTop) {
    for (const FillCase& c : {FillCase{0, 0, 0.0f}, FillCase{0, 10, 0.5f}, FillCase{1, 15, 0.75f}, FillCase{0, -5, 0.0f},
                              FillCase{1, 35, 1.0f}, FillCase{2, 0, 1.0f}, FillCase{2, 13, 1.0f}, FillCase{2, -1, 0.0f}})
        EXPECT_FLOAT_EQ(MeterFill(c.meter, c.level), c.fill) << "level " << c.level << ", meter " << c.meter;
}

// The debt is the meter with its sign turned when it is below zero, and otherwise 0: -5 at level 0
// gives 5. At level 3 even -30 counts as no debt.
TEST(MeterDebt, IsHowFarBelowZeroTheMeterStandsBelowTheTopCard) {
    for (const FillCase& c : {FillCase{0, 0, 0}, FillCase{0, -5, 5}, FillCase{1, -1, 1}, FillCase{0, 12, 0}, FillCase{3, -30, 0}})
        EXPECT_EQ(MeterDebt(c.meter, c.level), static_cast<int>(c.fill)) << "level " << c.level << ", meter " << c.meter;
}

class RunFeedbackTest : public RunSceneTest {
protected:
    // Looked up on each call and not kept, so after a restart it finds the meter of the new scene.
    Ref<LevelMeter> Meter() const { return gm->player->gameObject().GetComponentInChildren<LevelMeter>(); }

    Ref<Button> FindButton(const std::string& name) const {
        // The argument true takes in inactive objects, so buttons on a closed panel are found too.
        for (auto& b : ui->canvas->GetComponentsInChildren<Button>(true))
            if (b->gameObject().name == name) return b;
        return {};
    }
    void Press(const std::string& name) {
        auto button = FindButton(name);
        // The assertion leaves only this helper; the calling test is marked as failed but runs on.
        ASSERT_TRUE(button) << name;
        button->onClick.Invoke();
    }
    // Gives an empty text when no button has that name. A button that is found must have a label
    // under it.
    std::string Caption(const std::string& name) const {
        auto button = FindButton(name);
        return button ? button->gameObject().GetComponentInChildren<TextLabel>(true)->text : "";
    }
    // Counts every play recorded since the last ClearRecorded, so an exact count needs a clear
    // beforehand.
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
        // The amounts add up over the rows. The last one starts from 15, so 60 becomes 40 at level
        // 1 and 20 at level 2, where the bar reads full.
        gm->gemCount += s.add;
        // The fill is read after 90 steps and with a tolerance, which leaves the bar time to move
        // to its value.
        host.Step(90);
        EXPECT_EQ(StageRecord().currentCardLevel, s.level);
        EXPECT_NEAR(meter->fill->fillAmount(), s.fill, 0.02f) << "after " << s.add;
        int lit = 0;
        // A lit star is one at full opacity. There are as many as the level, while the number
        // shown is one higher, since level 0 reads as 1.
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
    // The same path is opened again, so the switches can be off only because the file says so.
    ASSERT_TRUE(SaveStore::Default().Open(temp.path()));
    SetUp();
    Load();
    EXPECT_FALSE(Feel::SoundOn());
    EXPECT_FALSE(Feel::HapticsOn());
    EXPECT_EQ(Caption("SoundSwitch"), "Off");
    EXPECT_EQ(Caption("HapticsSwitch"), "Off");

    // The music from before the restart is still in the record and would spoil the zero counts
    // below.
    AudioDevice::ClearRecorded();
    const int haptics = Haptics::total();
    Feel::PlaySound(art::kSoundGem);
    gm->Haptic(1);
    // 20 at level 0 is just enough for a level up, which would otherwise bring a sound and a
    // vibration of its own.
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
    // Exactly one start of the music: none was recorded while the sound was off, and the switch
    // must not start it twice.
    EXPECT_EQ(Heard(art::kMusicLoop), 1) << "switching the sound on brings the music back";
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

// The language, reduced-motion and larger-text rows: saved at once, in force at once (labels
// already built change language, bobs stop, shakes keep still), and the same after a restart
TEST_F(RunFeedbackTest, LanguageMotionAndTextSettingsAreSavedObeyedAtOnceAndSurviveARestart) {
    SystemPreferences::SetPreferredLocales({"ja_JP"});   // no language of the game: English
    // Comes before Load, so that the labels are built in English and the later change of language
    // has something to change.
    game::ApplyPlayerSettings();
    Load();
    EXPECT_EQ(Caption("LanguageSwitch"), "English");
    EXPECT_EQ(Caption("TradeButton"), "Trade");
    // Each press moves one language on, so three presses lead from English to German.
    for (const char* shown : {"Español", "Português", "Deutsch"}) {
        Press("LanguageSwitch");
        EXPECT_EQ(Caption("LanguageSwitch"), shown);
    }
    EXPECT_EQ(Caption("TradeButton"), "Tausch") << "a label built in English";
    EXPECT_EQ(Caption("SoundSwitch"), "An");
    gm->gems = 12345;
    // The gems were set in the field, past the methods that change the balance, so the label has
    // to be told.
    ui->RefreshGemCount();
    host.Step(60);
    EXPECT_EQ(GemLabel(), "12.345") << "the counter writes the number the German way";
    EXPECT_EQ(Meter()->levelText->text.rfind("St. ", 0), 0u) << Meter()->levelText->text;
    // The meter makes its label in the language in force, even one set without the panel
    SetLanguage("fr");
    host.Step();
    EXPECT_EQ(Meter()->levelText->text.rfind("Niv. ", 0), 0u) << Meter()->levelText->text;
    // Back to the language the third press chose, which the rest of the test and the restart
    // expect.
    SetLanguage("de");

    auto bobs = FindObjectsOfType<FloatingTweener>();
    ASSERT_FALSE(bobs.empty());
    EXPECT_TRUE(Tween::IsTweening(bobs[0]->transform()));
    Press("ReducedMotionSwitch");
    Press("LargerTextSwitch");
    EXPECT_TRUE(Motion::Reduced());
    EXPECT_EQ(TextScale(), kLargerTextScale);
    // No step lies between the presses and this line, so the switch itself has to stop the running
    // tween.
    EXPECT_FALSE(Tween::IsTweening(bobs[0]->transform())) << "a running bob stops at once";
    auto camera = gm->player->mainCamera;
    // The local position is compared, as the camera travels along with the runner; any difference
    // left would come from the shake.
    const glm::vec3 still = camera->transform().localPosition();
    camera->GetComponent<CameraShake>()->Shake();
    host.Step(3);
    EXPECT_EQ(camera->transform().localPosition(), still);

    // A restart: a new process starts in English with full motion and normal text
    SaveStore::Default().Close();
    Runtime::Get().Reset();
    // These values outlive the runtime reset. Set back by hand, they can be German, reduced and
    // larger again only through the saved settings; the system still prefers Japanese, which alone
    // would lead to English.
    SetLanguage("en");
    Motion::SetReduced(false);
    SetTextScale(1.0f);
    ASSERT_TRUE(SaveStore::Default().Open(temp.path()));
    SetUp();
    game::ApplyPlayerSettings();
    Load();
    EXPECT_EQ(CurrentLanguage(), "de");
    EXPECT_EQ(Caption("TradeButton"), "Tausch");
    EXPECT_EQ(Caption("ReducedMotionSwitch"), "An");
    EXPECT_EQ(Caption("LargerTextSwitch"), "An");
    EXPECT_TRUE(Motion::Reduced());
    EXPECT_EQ(TextScale(), kLargerTextScale);
    // The bobs are searched for again because the ones found earlier belonged to the scene before
    // the restart.
    EXPECT_FALSE(Tween::IsTweening(FindObjectsOfType<FloatingTweener>()[0]->transform()));

    Press("ReducedMotionSwitch");
    EXPECT_FALSE(Motion::Reduced());
    EXPECT_TRUE(Tween::IsTweening(FindObjectsOfType<FloatingTweener>()[0]->transform())) << "bobs start again";
    SetLanguage("en");
    Motion::SetReduced(false);
    SetTextScale(1.0f);
    SystemPreferences::Reset();
}

// Until the player picks, the first start (and every start) follows the system's preferences
TEST(PlayerSettings, FollowTheSystemUntilThePlayerChooses) {
    struct Case {
        std::vector<std::string> locales;
        bool systemReduced;
        const char* savedLanguage;   // "" none
        int savedReduced;            // -1 none
        const char* language;
        bool reduced;
    };
    // A region falls away where the game has only the language, so fr_CA gives fr, while pt_BR
    // gives pt-BR. A saved choice beats the system for language and motion alike: es over fr, and
    // a saved 0 over a system that asks for less motion. A saved language the game does not have,
    // tlh, is passed over and the system's de is used.
    for (const Case& c : {Case{{"fr_CA", "en"}, true, "", -1, "fr", true}, Case{{"pt_BR"}, false, "", -1, "pt-BR", false},
                          Case{{"ja"}, false, "", -1, "en", false}, Case{{"fr"}, true, "es", 0, "es", false},
                          Case{{"de"}, false, "tlh", -1, "de", false}}) {
        // A fresh store for each case, so that no choice saved by one case reaches the next.
        velmoro::test::TempStore temp;
        SystemPreferences::SetPreferredLocales(c.locales);
        SystemPreferences::SetPrefersReducedMotion(c.systemReduced);
        if (*c.savedLanguage) SaveKeys::language.Save(c.savedLanguage);
        if (c.savedReduced >= 0) SaveKeys::reducedMotion.Save(c.savedReduced == 1);
        game::ApplyPlayerSettings();
        EXPECT_EQ(CurrentLanguage(), c.language) << c.locales[0];
        EXPECT_EQ(Motion::Reduced(), c.reduced) << c.locales[0];
        // Fails only when the case saved no language itself and the key is there all the same.
        EXPECT_FALSE(SaveKeys::language.Exists() && !*c.savedLanguage) << "following the system saves nothing";
    }
    SetLanguage("en");
    Motion::SetReduced(false);
    SystemPreferences::Reset();
}

TEST_F(RunFeedbackTest, TheDragHintShowsOnTheFirstStageUntilTheFirstDrag) {
    Load();
    auto hint = ui->canvas->transform().Find("DragHint");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->gameObject().activeSelf());
    // The finger only touches down and does not move; that is already enough for the hint to go.
    Input::InjectPress(0, {500, 900});
    host.Step();
    EXPECT_FALSE(hint->gameObject().activeSelf());
}

} // namespace

namespace {

// Below zero the empty bar still tells how far below; a level change is on show for a moment,
// then goes
TEST_F(RunFeedbackTest, TheMeterReadsBelowZeroAndShowsEachLevelChangeForAMoment) {
    Load();
    auto meter = Meter();
    ASSERT_TRUE(meter && meter->debtText && meter->debtMarker && meter->changeText);
    struct Step {
        int add;
        int level;
        const char* debt;     // nullptr: none shown
        const char* change;   // said right after the step; nullptr: nothing
    };
    // The amounts add up from row to row: the last one takes 25 from the 15 left over and ends at
    // -10, a debt that stays because level 0 cannot drop further.
    const Step steps[] = {
        {-5, 0, "-5", nullptr},           // at level 0 the meter stays below zero
        {40, 1, nullptr, "Level up!"},    // 35: one level up, 15 left
        {-20, 0, nullptr, "Level down"},  // -5: back down, 15 of 20
        {-25, 0, "-10", nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.add);
        gm->gemCount += s.add;
        // Two steps, so that the meter can pick up a level the rule has just changed.
        host.Step(2);
        EXPECT_EQ(StageRecord().currentCardLevel, s.level);
        EXPECT_EQ(meter->debtText->gameObject().activeSelf(), s.debt != nullptr);
        EXPECT_EQ(meter->debtMarker->gameObject().activeSelf(), s.debt != nullptr);
        if (s.debt) { EXPECT_EQ(meter->debtText->text, s.debt); }
        EXPECT_EQ(meter->changeText->gameObject().activeSelf(), s.change != nullptr);
        if (s.change) { EXPECT_EQ(meter->changeText->text, s.change); }
        // Waits past the time on show, which also keeps the words of one change from being taken
        // for those of the next row.
        host.Advance(LevelMeter::kChangeSeconds + 0.2);
        EXPECT_FALSE(meter->changeText->gameObject().activeSelf()) << "the change is shown for a moment only";
    }
}

// A puff for each live particle and no more: as the count rises and falls, the puffs past it go off
TEST(ParticleLookTest, ShowsOnePuffPerLiveParticle) {
    HeadlessHost host;
    auto emitter = GameObject::Create("Sparks");
    auto system = emitter->AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    // With its own emission on, the system would add particles between the steps and no exact
    // count would hold.
    system->emission.enabled = false;   // only what the steps emit
    system->startLifetime = 1.0f;
    auto look = emitter->AddComponent<ParticleLook>();
    look->particles = system;
    auto shown = [&] {
        int n = 0;
        // Counts the puffs that are enabled, not those that exist, as a puff without a particle
        // may stay behind switched off.
        for (auto& puff : emitter->GetComponentsInChildren<SpriteRenderer>()) n += puff->enabled() ? 1 : 0;
        return n;
    };
    struct Step {
        int emit;
        double wait;
        int shown;
    } steps[] = {{6, 0, 6}, {0, 1.5, 0}, {3, 0, 3}, {4, 0, 7}, {0, 1.5, 0}, {2, 0, 2}};
    // Particles live for 1 s, so a wait of 1.5 s clears them all, and without a wait they add up:
    // 3 and then 4 make 7. That is more than the 6 shown before, so new puffs are needed; the last
    // row then shows 2 and must leave the others off.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "emit " << s.emit << ", wait " << s.wait);
        system->Emit(s.emit);
        host.Step();
        if (s.wait > 0) host.Advance(s.wait);
        EXPECT_EQ(system->particleCount(), s.shown);
        EXPECT_EQ(shown(), s.shown);
    }
}

} // namespace
