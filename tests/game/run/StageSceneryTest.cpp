// The stage's track choice and reward-gate swap, its label and the scrolling background
#include <gtest/gtest.h>

#include "engine/path/SplinePath.h"
#include "engine/time/Time.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "game/run/BackgroundScroll.h"
#include "game/run/MapSpawner.h"
#include "game/run/StageText.h"
#include "tests/game/run/RunTestSupport.h"

namespace velmoro::test {
namespace {

// Five small track templates, built by the game's track builder; the first carries both
// reward-gate arrangements
std::vector<Prefab> FiveTracks() {
    // Builds the five templates a map spawner picks from. Each call makes fresh prefabs, so no
    // case shares its tracks with another.
    std::vector<Prefab> maps;
    for (int i = 0; i < 5; ++i) {
        TrackContent track = StraightTrack(1000.0f + static_cast<float>(i));
        if (i == 0) {
            // The two flags give the state expected on stage 0: the first gate is on, while the
            // child gate of the second is off under a parent that is on.
            track.rewardGates.push_back({"GateRewardMoving2", true, {}, {}});
            track.rewardGates.push_back({"GateRewardMovingParent", true, {}, {{"GateRewardMoving1", false, {}, {}}}});
        }
        maps.push_back(TrackPrefab(track, "Track" + std::to_string(i)));
    }
    return maps;
}

struct MapCase {
    int stage;
    const char* track;
    bool swapped;
    friend void PrintTo(const MapCase& c, std::ostream* os) { *os << "stage " << c.stage; }
};

// Stage numbers wrap round the five templates: 7 gives Track2 because 7 % 5 = 2, while 5 and 10
// come back to Track0 and are the cases that expect the swap.
class TrackChoice : public StageTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(TrackChoice, TheStagePlacesItsTemplateAndSwapsTheRewardGatesOnlyOnALaterPassOfTheFirst) {
    const MapCase& c = GetParam();
    // The spawner gets its templates inside the build bracket of BuildStage, so they are in place
    // before the first frame runs.
    BuildStage(c.stage, 0, [] { GameObject::Create("MapSpawner")->AddComponent<MapSpawner>()->Maps = FiveTracks(); });
    ASSERT_TRUE(gm->CurrentMap);
    EXPECT_EQ(gm->CurrentMap->name, c.track);
    ASSERT_TRUE(gm->spline);
    EXPECT_EQ(&gm->spline->gameObject(), gm->CurrentMap.get());
    // Only the first template carries reward gates, so on the other tracks there is nothing for
    // the lookups below to find.
    if (std::string(c.track) != "Track0") return;
    Transform& root = gm->CurrentMap->transform();
    EXPECT_EQ(root.Find("GateRewardMoving2")->gameObject().activeSelf(), !c.swapped);
    EXPECT_EQ(root.Find("GateRewardMovingParent")->GetChild(0).gameObject().activeSelf(), c.swapped);
}

INSTANTIATE_TEST_SUITE_P(Stages, TrackChoice,
                         ::testing::Values(MapCase{0, "Track0", false}, MapCase{7, "Track2", false},
                                           MapCase{5, "Track0", true}, MapCase{10, "Track0", true},
                                           MapCase{4, "Track4", false}),
                         [](const auto& info) { return "Stage" + std::to_string(info.param.stage); });

struct LabelCase {
    int stage, replay;
    const char* label;
    friend void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }
};

class StageLabel : public StageTest, public ::testing::WithParamInterface<LabelCase> {};

// A stored replay number other than 0 takes the place of the stage number. Stage 2 with replay 1
// reads "Stage 2", from 1 + 1, where the stored progress alone would read "Stage 3".
TEST_P(StageLabel, CountsFromOneAndFollowsAReplay) {
    const LabelCase& c = GetParam();
    // BuildStage does not write this key, so it has to be saved before the build for the label to
    // see it in its first frame.
    SaveKeys::TmpStageNum.Save(c.replay);
    Ref<TextLabel> label;
    BuildStage(c.stage, 0, [&] {
        auto go = GameObject::Create("StageText");
        label = go->AddComponent<TextLabel>();
        go->AddComponent<StageText>();
    });
    EXPECT_EQ(label->text, c.label);
    EXPECT_EQ(SaveKeys::StageNum.Load(), c.stage) << "a replay leaves the stored progress alone";
}

INSTANTIATE_TEST_SUITE_P(Stages, StageLabel,
                         ::testing::Values(LabelCase{0, 0, "Stage 1"}, LabelCase{11, 0, "Stage 12"},
                                           LabelCase{2, 1, "Stage 2"}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(StageTest, TheBackgroundScrollsWithScaledTimeAndStandsStillAtTimeScale0) {
    auto go = GameObject::Create("Background");
    auto image = go->AddComponent<RawImage>();
    image->uvRect = {0.5f, 0, 2, 3};
    auto scroll = go->AddComponent<BackgroundScroll>();
    scroll->pattern = image;
    scroll->offsetX = 0.1f;
    scroll->offsetY = -0.05f;
    // The offsets are speeds per second: 50 frames of 0.02 s move x from 0.5 to 0.6 and y from 0
    // to -0.05, and the size of the rectangle stays as it was.
    host.Step(50);   // 1 s
    EXPECT_NEAR(image->uvRect.x, 0.6f, 1e-4f);
    EXPECT_NEAR(image->uvRect.y, -0.05f, 1e-4f);
    EXPECT_EQ(image->uvRect.width, 2);
    EXPECT_EQ(image->uvRect.height, 3);
    Time::SetTimeScale(0);
    host.Step(50);
    // With unscaled time these further 50 frames would have brought x to 0.7.
    EXPECT_NEAR(image->uvRect.x, 0.6f, 1e-4f);
    // The time scale is set through a static call and does not belong to this fixture, so it goes
    // back to 1 before the test ends.
    Time::SetTimeScale(1);
}

} // namespace
} // namespace velmoro::test
