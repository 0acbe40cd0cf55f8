// Gates, reward gates, gems, traps, trap buttons and jump pads, met by a runner on a small stage
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "engine/anim/MeshRenderer.h"
#include "game/art/ArtNames.h"
#include "engine/anim/SpriteRenderer.h"
#include "engine/platform/Haptics.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/time/Time.h"
#include "engine/ui/TextLabel.h"
#include "game/ads/ADMob.h"
#include "game/ads/AdSettingsLoader.h"
#include "game/ads/LoadFailedPanel.h"
#include "game/run/Gate.h"
#include "game/run/Gem.h"
#include "game/run/Jump.h"
#include "game/run/RunFeedback.h"
#include "game/run/Trap.h"
#include "game/run/TrapBtn.h"
#include "tests/game/run/RunTestSupport.h"

namespace velmoro::test {
namespace {

// One piece at a time, each on a straight track of its own (see StraightTrack): a
// piece meant for (x, 0, z) stands `z` along the road and `x` to its right
TrackSpot SpotOf(glm::vec3 at) { return {at.z, at.x}; }

// Places a track whose single row holds a single gate, so the first Gate found below the track is
// the one asked for. The height in `at` is dropped by these helpers; only z and x count.
Ref<Gate> MakeGate(int value, glm::vec3 at) {
    TrackContent track = StraightTrack();
    track.gateRows.push_back({at.z, 10.0f, {{at.x, value}}});
    return PlaceTrack(track)->GetComponentInChildren<Gate>();
}

// A reward gate carries the same Gate component as a value gate, so it is found in the same way.
Ref<Gate> MakeRewardGate(glm::vec3 at) {
    TrackContent track = StraightTrack();
    track.rewardGates.push_back({"GateRewardMoving2", true, {{SpotOf(at), 0.0f}}, {}});
    return PlaceTrack(track)->GetComponentInChildren<Gate>();
}

// Without a button position the trap stands alone. With one, trap and button belong to the same
// piece, and the caller gets only the trap's object and reaches the button through its parent.
Ref<GameObject> MakeTrap(glm::vec3 at, std::optional<glm::vec3> button = std::nullopt) {
    TrackContent track = StraightTrack();
    track.traps.push_back({SpotOf(at), button ? std::optional<TrackSpot>(SpotOf(*button)) : std::nullopt});
    return Ref<GameObject>(PlaceTrack(track)->GetComponentInChildren<Trap>()->gameObject());
}

Ref<GameObject> MakeGem(glm::vec3 at) {
    TrackContent track = StraightTrack();
    track.gems.push_back(SpotOf(at));
    return Ref<GameObject>(PlaceTrack(track)->GetComponentInChildren<Gem>()->gameObject());
}

// The Jump component sits on a child; the parent is returned because that is where the pad's
// Animator is.
Ref<GameObject> MakeJumpPad(glm::vec3 at) {
    TrackContent track = StraightTrack();
    track.jumpPads.push_back(SpotOf(at));
    return Ref<GameObject>(PlaceTrack(track)->GetComponentInChildren<Jump>()->transform().parent()->gameObject());
}

// A reaction counts as playing when its object is active; the particle system itself is not asked.
bool ParticlesOn(const Ref<ParticleSystem>& p) { return p->gameObject().activeSelf(); }

// [SECTION] Gates, traps and the level meter

TEST_F(StageTest, GatesReadTheirValueWithItsSign) {
    // The gates stand on two tracks of their own, 20 units apart, and their labels are read only
    // after a frame has run on them.
    BuildStage(1);
    auto plus = MakeGate(10, {0, 0, 50});
    auto minus = MakeGate(-10, {20, 0, 50});
    host.Step();
    EXPECT_EQ(plus->text->text, "+10");
    EXPECT_EQ(minus->text->text, "-10");
}

// One meeting with a piece, followed from the meter before it to the level and meter once the rule
// has settled.
struct MeterCase {
    const char* what;
    int startLevel, startMeter;
    int gate;   // value of the gate met; 0: a trap
    int meterAfterEntry;
    int steps;
    int endLevel, endMeter;
    friend void PrintTo(const MeterCase& c, std::ostream* os) { *os << c.what; }
};

class MeterThroughLevelRule : public StageTest, public ::testing::WithParamInterface<MeterCase> {};

// A level is worth 20 on the meter, and a step changes at most one level. Gate +5 at 17 gives 22,
// then level 1 with 2 left. Gate -30 at 5 gives -25, then -5 at level 1, then 15 at level 0, which
// takes two steps. At level 0 there is no level to give up, so the trap's -5 stays.
TEST_P(MeterThroughLevelRule, PieceMovesTheMeterAndTheNextStepsTurnItIntoLevels) {
    const MeterCase& c = GetParam();
    BuildStage(1, c.startLevel);
    // Set after BuildStage, whose first frame has already run Start, so the starting value is not
    // overwritten there.
    gm->gemCount = c.startMeter;
    if (c.gate != 0)
        MakeGate(c.gate, {0, 0, 50});
    else
        MakeTrap({0, 0, 50});
    // The new piece gets a frame of its own before the runner reaches it. The haptic count is then
    // taken as a baseline, because the counter is static and may hold earlier impacts.
    host.Step();
    const int hapticsBefore = Haptics::count(HapticImpact::Light);

    MoveRunnerTo({0, 0, 50});
    host.Step();
    // Exactly one step has run since the move, so the meter still shows the raw sum, such as 22 or
    // -25, before any of it turns into levels.
    EXPECT_EQ(gm->gemCount, c.meterAfterEntry);
    EXPECT_EQ(Level(), c.startLevel) << "the level changes only in a later physics step";
    // The reaction plays on the runner that the body belongs to
    const bool good = c.gate > 0;
    EXPECT_EQ(ParticlesOn(player->goodParticle), good);
    EXPECT_EQ(ParticlesOn(player->badParticle), !good);
    EXPECT_TRUE(player->anim->GetBool("Evolution"));
    EXPECT_EQ(player->audio->clip->name, good ? art::kSoundGateGood : c.gate < 0 ? art::kSoundGateBad : art::kSoundTrap);
    // The value flies up over the card, blue for a gain and red for a loss
    auto flying = player->GetComponentsInChildren<FlyingValue>();
    // Must hold before the first element is read below; it also shows that one meeting makes one
    // flying value.
    ASSERT_EQ(flying.size(), 1u);
    auto value = flying[0]->GetComponent<TextLabel>();
    // The sign comes from `good` and the digits from the absolute value, so gate -30 reads "-30".
    // A trap has no value in the table and reads "-10", the amount it takes from the meter.
    EXPECT_EQ(value->text, (good ? "+" : "-") + std::to_string(c.gate != 0 ? std::abs(c.gate) : 10));
    EXPECT_EQ(value->color, good ? FlyingValue::kGood : FlyingValue::kBad);
    EXPECT_EQ(Haptics::count(HapticImpact::Light) - hapticsBefore, c.gate != 0 ? 1 : 0) << "a trap plays no haptic";

    host.Step(c.steps);
    EXPECT_EQ(Level(), c.endLevel);
    EXPECT_EQ(gm->gemCount, c.endMeter);
    // A second look: nothing more happens once the rule has settled
    host.Step(3);
    EXPECT_EQ(Level(), c.endLevel);
    EXPECT_EQ(gm->gemCount, c.endMeter);
}

INSTANTIATE_TEST_SUITE_P(Pieces, MeterThroughLevelRule,
                         ::testing::Values(MeterCase{"gate +5 at 17", 0, 17, 5, 22, 1, 1, 2},
                                           MeterCase{"gate -30 at 5, level 2", 2, 5, -30, -25, 2, 0, 15},
                                           MeterCase{"trap at 5, level 0", 0, 5, 0, -5, 2, 0, -5}),
                         [](const auto& info) { return std::to_string(info.index); });

// The stranger is a trigger box large enough to overlap a piece, so what keeps the pieces quiet is
// whose collider it is and not a missed contact. The runner's body stays away from all three.
TEST_F(StageTest, PiecesIgnoreEverythingButTheRunnersBody) {
    BuildStage(1);
    MakeGate(20, {0, 0, 50});
    MakeTrap({0, 0, 80});
    MakeGem({0, 0, 110});
    auto stranger = GameObject::Create("Stranger");
    auto box = stranger->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 6, 1};
    host.Step();
    for (float z : {50.0f, 80.0f, 110.0f}) {
        stranger->transform().SetPosition({0, 0, z});
        // One physics step at each stop, so that the overlap is seen before the box moves on.
        host.Step();
    }
    EXPECT_EQ(gm->gemCount, 0);
    EXPECT_EQ(gm->gems, 0);
    EXPECT_FALSE(ParticlesOn(player->goodParticle));
    EXPECT_FALSE(ParticlesOn(player->badParticle));
}

// The button must be met before the trap: it switches off the trap it refers to, and then itself.
TEST_F(StageTest, ATrapButtonPassedFirstRemovesItsTrap) {
    BuildStage(1);
    auto trap = MakeTrap({0, 0, 80}, glm::vec3{0, 0, 50});
    auto button = Ref<GameObject>(trap->transform().parent()->gameObject().GetComponentInChildren<TrapBtn>()->gameObject());
    // The link is made by the track builder; if it named another object, the checks below would
    // say nothing about this trap.
    ASSERT_EQ(button->GetComponent<TrapBtn>()->Trap, trap);
    host.Step();

    MoveRunnerTo({0, 0, 50});
    host.Step();
    EXPECT_FALSE(trap->activeSelf());
    EXPECT_FALSE(button->activeSelf());
    MoveRunnerTo({0, 0, 80});
    // The runner now stands where the trap was. A live trap would have taken 10 from the meter, so
    // 0 shows that it no longer reacts.
    host.Step(2);
    EXPECT_EQ(gm->gemCount, 0);
}

// [SECTION] Gems

TEST_F(StageTest, AGemSavesTheCurrencyAtOnceLeavesTheMeterAndRemovesItselfASecondLater) {
    // Two numbers with similar names are kept apart here: `gems` is the currency and goes to the
    // save store, while `gemCount` is the level meter and must stay at 7.
    BuildStage(1);
    gm->gemCount = 7;
    auto gem = MakeGem({0, 0, 50});
    host.Step();

    MoveRunnerTo({0, 0, 50});
    host.Step();
    EXPECT_EQ(SaveKeys::gems.Load(), 1);
    EXPECT_EQ(gm->gems, 1);
    EXPECT_EQ(gm->gemCount, 7);
    // The picked-up gem is hidden and its collider switched off, but the object lives on for a
    // while, so a second touch has nothing to hit.
    EXPECT_FALSE(gem->transform().GetChild(0).gameObject().GetComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(gem->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(ParticlesOn(player->goodParticle));

    // Leaving and coming back does not pick it up twice
    MoveRunnerTo({0, 0, 0});
    host.Step();
    MoveRunnerTo({0, 0, 50});
    host.Step();
    EXPECT_EQ(SaveKeys::gems.Load(), 1);

    // Two steps have passed since the pickup, so this reaches about 0.84 s, short of the second.
    // The next advance goes to about 1.14 s and past it.
    host.Advance(0.8);
    EXPECT_TRUE(gem) << "still there while the reaction plays";
    host.Advance(0.3);
    EXPECT_FALSE(gem);
}

// [SECTION] Jump pads

TEST_F(StageTest, AJumpPadRaisesJumpOnTheRunnerAndOnThePadFor0_1RealSeconds) {
    // Both animators get the flag in the step of contact and lose it together. The checks fall at
    // about 0.06 s and 0.12 s, one on each side of the 0.1 s limit.
    BuildStage(1);
    auto padAnim = MakeJumpPad({0, 0, 50})->GetComponent<Animator>();
    host.Step();
    const int light = Haptics::count(HapticImpact::Light);

    MoveRunnerTo({0, 0, 50});
    host.Step();
    EXPECT_TRUE(player->anim->GetBool("Jump"));
    EXPECT_TRUE(padAnim->GetBool("Jump"));
    EXPECT_EQ(Haptics::count(HapticImpact::Light), light + 1);
    host.Advance(0.06);
    EXPECT_TRUE(player->anim->GetBool("Jump"));
    host.Advance(0.06);
    EXPECT_FALSE(player->anim->GetBool("Jump"));
    EXPECT_FALSE(padAnim->GetBool("Jump"));
}

// [SECTION] Reward gates

TEST_F(StageTest, ARewardGateCyclesItsPicturesInScaledTime) {
    // `index` counts up without wrapping while the pictures repeat after three, so index 4 shows
    // the same picture as index 1.
    BuildStage(1);
    auto gate = MakeRewardGate({0, 0, 50});
    host.Step();
    // The picture is a sibling of the gate, the second child of their common parent, so this
    // lookup depends on the order in which the track builder adds them.
    auto picture = gate->transform().parent()->GetChild(1).gameObject().GetComponent<SpriteRenderer>();
    EXPECT_FALSE(gate->GetComponent<Animator>()->enabled());
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(host.RunUntil([&] { return gate->index == i + 1; }, 40));
        shown.push_back(picture->spriteName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{art::kRewardCard, art::kRewardLevel, art::kRewardAd, art::kRewardCard}));
    Time::SetTimeScale(0);
    // These 60 frames are 1.2 s of unscaled time, yet the index must stay at 4.
    host.Step(60);
    EXPECT_EQ(gate->index, 4);
    Time::SetTimeScale(1);
}

// No ad service is put into this scene, so the card can come only from the gate itself, after its
// 0.1 s delay.
TEST_F(StageTest, OnTheFirstStageARewardGateGivesTheTopCardWithoutAnAdAndFreezesTheLevel) {
    BuildStage(0);
    MakeRewardGate({0, 0, 50});
    MakeGate(30, {0, 0, 80});
    host.Step();

    MoveRunnerTo({0, 0, 50});
    host.Step();
    // Still inside the delay, so the character shows its level 0 card. The second advance of the
    // same length passes 0.1 s.
    host.Advance(0.06);
    EXPECT_EQ(PictureName(), art::PlayerCard(0, 0)) << "not before 0.1 s";
    EXPECT_FALSE(gm->isActualImage);
    host.Advance(0.06);
    ASSERT_TRUE(gm->isActualImage);
    EXPECT_EQ(Level(), kTopCardLevel);
    EXPECT_EQ(PictureName(), art::PlayerCard(0, kTopCardLevel));
    EXPECT_TRUE(FaceFrame()->enabled());
    EXPECT_EQ(FaceFrame()->texture->name, art::Frame(kTopCardLevel));
    EXPECT_TRUE(ParticlesOn(player->goodParticle));

    // Later gates still move the meter; the card stays the top card
    MoveRunnerTo({0, 0, 80});
    // Five steps are more than the level rule needs. If it still ran, 30 would become a level and
    // leave 10 on the meter; an untouched 30 shows that it has stopped.
    host.Step(5);
    EXPECT_EQ(gm->gemCount, 30);
    EXPECT_EQ(Level(), kTopCardLevel);
    EXPECT_EQ(PictureName(), art::PlayerCard(0, kTopCardLevel));
}

// The runner meets the gate first and the game is stopped while the 0.1 s delay is under way. Half
// a second at time scale 0 brings no card, and 0.12 s after the restart is enough.
TEST_F(StageTest, TheTopCardWaitsUntilTheGameRunsAgain) {
    BuildStage(0);
    MakeRewardGate({0, 0, 50});
    host.Step();
    MoveRunnerTo({0, 0, 50});
    host.Step();
    Time::SetTimeScale(0);
    host.Advance(0.5);
    EXPECT_FALSE(gm->isActualImage);
    Time::SetTimeScale(1);
    host.Advance(0.12);
    EXPECT_TRUE(gm->isActualImage);
}

// A reward gate after the first stage, on the simulated ad network
class RewardGateAdTest : public StageTest {
protected:
    // Held here as well as by the ad service, which gets the same simulated network through its
    // `sdk` field.
    std::shared_ptr<SimulatedAds> sim;
    Ref<ADMob> ads;
    Ref<Gate> gate;

    // Brings a run on stage 3 at level 1 through a reward gate and returns once the game is no
    // longer paused. The order matters: the ad must be ready before the runner meets the gate,
    // otherwise there would be none to show.
    void Build(const char* network) {
        auto settings = AdSettingsLoader::Load();
        ASSERT_TRUE(settings);
        RegisterLoadFailedPrefab();
        sim = std::make_shared<SimulatedAds>(*ParseAdsSettings(network));
        // The service is created and given its settings and network inside the build bracket, so
        // all of it is in place when the first frame runs.
        BuildStage(3, 1, [&] {
            ads = GameObject::Create("ADMob")->AddComponent<ADMob>();
            ads->ApplySettings(*settings);
            ads->sdk = sim;
        });
        ASSERT_TRUE(host.RunUntil([&] { return ads->IsRewardedAdReady(); }, 600));
        gate = MakeRewardGate({0, 0, 50});
        host.Step();
        MoveRunnerTo({0, 0, 50});
        host.Step();
        // This condition also holds before an ad opens, so the step above is needed to let the
        // runner meet the gate first.
        ASSERT_TRUE(host.RunUntil([] { return !Runtime::Get().paused(); }, 60 * 60));
    }
};

// Closing the ad early must leave level and picture as they were. Stage 3 with two characters uses
// character 3 % 2 = 1, here at its starting level 1.
TEST_F(RewardGateAdTest, ADeclinedAdChangesNothingAndLeavesTheGameRunning) {
    Build("latency=0,viewer=close");
    // Well past the 0.1 s delay, so a card given by mistake would be visible by now.
    host.Advance(1.0);
    EXPECT_FALSE(gm->isActualImage);
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(PictureName(), art::PlayerCard(3 % 2, 1));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(ADMob::OnRewardAdComplete.empty()) << "the gate's completion waits for a later reward";
}

// Same path as above, but the ad is watched to its end: the reward lifts character 1 from level 1
// straight to the top card, and time runs at normal speed again.
TEST_F(RewardGateAdTest, AWatchedAdGivesTheTopCard) {
    Build("latency=0,duration=1");
    host.Advance(0.5);
    EXPECT_TRUE(gm->isActualImage);
    EXPECT_EQ(Level(), kTopCardLevel);
    EXPECT_EQ(PictureName(), art::PlayerCard(3 % 2, kTopCardLevel));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

} // namespace
} // namespace velmoro::test
