// The track templates built from the shipped track files
#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/anim/SpriteRenderer.h"
#include "engine/core/HeadlessHost.h"
#include "engine/path/SplinePath.h"
#include "engine/physics/Collider.h"
#include "engine/render/PathRibbon.h"
#include "engine/ui/TextLabel.h"
#include "game/run/Gate.h"
#include "game/run/Gem.h"
#include "game/run/Jump.h"
#include "game/run/MapSpawner.h"
#include "game/run/Trap.h"
#include "game/run/TrapBtn.h"
#include "game/scenes/Tracks.h"
#include "tests/game/run/RunTestSupport.h"

namespace velmoro {
namespace {

// Holds each track twice: `content` as read from the files, which gives the expected values, and
// `prefabs` as built from them. The two are paired by index, so SetUp stops a test when their
// sizes differ.
class TrackTemplates : public ::testing::Test {
protected:
    HeadlessHost host{3};
    std::vector<TrackContent> content;
    std::vector<Prefab> prefabs;
    void SetUp() override {
        ASSERT_TRUE(LoadTracks(DefaultTracksDir(), content));
        ASSERT_TRUE(LoadTrackPrefabs(prefabs));
        ASSERT_EQ(prefabs.size(), content.size());
    }
};

// Counts pieces in inactive objects too, since the files list reward groups that may be switched
// off in the built track.
template <class T>
int Count(const GameObject& root) {
    return static_cast<int>(root.GetComponentsInChildren<T>(true).size());
}

TEST_F(TrackTemplates, EveryTrackHasItsPathAndPiecesInTheLayoutThePiecesRelyOn) {
    for (size_t i = 0; i < prefabs.size(); ++i) {
        const TrackContent& t = content[i];
        SCOPED_TRACE(t.file);
        auto root = Instantiate(prefabs[i]);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->name, "Track" + std::to_string(i));
        auto path = root->GetComponent<SplinePath>();
        ASSERT_TRUE(path);
        EXPECT_GE(path->length(), t.finish);
        host.Step();   // the gates' first frame writes their labels

        size_t ordinary = 0, rewards = 0, rewardsInFile = 0;
        for (auto& gate : root->GetComponentsInChildren<Gate>(true)) {
            if (gate->isReward) {
                ++rewards;
                EXPECT_FALSE(gate->actualImages.empty());
                EXPECT_TRUE(gate->GetComponent<Animator>());
                // A reward gate hangs under a holder whose second child carries the sprite. The
                // child count is asserted first so that GetChild(1) has something to return.
                Transform* holder = gate->transform().parent();
                ASSERT_GE(holder->childCount(), 2);
                EXPECT_TRUE(holder->GetChild(1).gameObject().GetComponent<SpriteRenderer>());
            } else {
                ++ordinary;
                auto label = gate->transform().GetChild(0).gameObject().GetComponent<TextLabel>();
                ASSERT_TRUE(label);
                // textPoint is held without a sign, and isPositive supplies it: 5 reads "+5" on a
                // positive gate and "-5" on a negative one.
                EXPECT_EQ(label->text, (gate->isPositive ? "+" : "-") + std::to_string(gate->textPoint));
            }
            EXPECT_TRUE(gate->GetComponent<BoxCollider>()->isTrigger);
        }
        size_t gatesInFile = 0;
        for (auto& row : t.gateRows) gatesInFile += row.gates.size();
        // Reward groups nest, so the count has to recurse; a std::function is used because the
        // lambda must call itself by name. A group with 2 gates and one child group of 3 adds 5.
        std::function<void(const std::vector<RewardGroup>&)> countRewards = [&](const std::vector<RewardGroup>& gs) {
            for (auto& g : gs) {
                rewardsInFile += g.gates.size();
                countRewards(g.children);
            }
        };
        countRewards(t.rewardGates);
        // The two kinds are compared separately, because a gate built as the wrong kind would
        // leave the total unchanged.
        EXPECT_EQ(ordinary, gatesInFile);
        EXPECT_EQ(rewards, rewardsInFile);

        for (auto& gem : root->GetComponentsInChildren<Gem>(true)) {
            EXPECT_TRUE(gem->GetComponent<BoxCollider>());
            EXPECT_TRUE(gem->transform().GetChild(0).gameObject().GetComponent<MeshRenderer>());
        }
        EXPECT_EQ(Count<Gem>(*root), static_cast<int>(t.gems.size()));
        for (auto& pad : root->GetComponentsInChildren<Jump>(true)) {
            // The animator is on the pad's parent, not on the pad that carries the Jump component.
            auto animator = pad->transform().parent()->gameObject().GetComponent<Animator>();
            ASSERT_TRUE(animator);
            EXPECT_TRUE(animator->HasParameter("Jump"));
        }
        EXPECT_EQ(Count<Jump>(*root), static_cast<int>(t.jumpPads.size()));
        EXPECT_EQ(Count<Trap>(*root), static_cast<int>(t.traps.size()));
        for (auto& button : root->GetComponentsInChildren<TrapBtn>(true)) {
            ASSERT_TRUE(button->Trap);
            EXPECT_TRUE(button->Trap->GetComponent<Trap>());
            // The button must refer to a trap inside this instance. A reference still pointing at
            // the template would pass the checks above yet work the wrong trap.
            EXPECT_TRUE(button->Trap->transform().IsChildOf(root->transform()));
        }
        EXPECT_TRUE(root->transform().Find("FinishLine"));
        Destroy(root);
        host.Step();
    }
}

TEST_F(TrackTemplates, GatesStandAcrossTheRoadAtTheirDistanceAndOffsetOnBends) {
    for (size_t i = 0; i < prefabs.size(); ++i) {
        SCOPED_TRACE(content[i].file);
        auto root = Instantiate(prefabs[i]);
        auto path = root->GetComponent<SplinePath>();
        Transform& rows = *root->transform().Find("Gates");
        ASSERT_EQ(rows.childCount(), static_cast<int>(content[i].gateRows.size()));
        for (int r = 0; r < rows.childCount(); ++r) {
            const GateRow& row = content[i].gateRows[static_cast<size_t>(r)];
            // The sample at the row's distance gives the road's centre and its local directions,
            // so the checks hold on bends, where world x and z would not.
            const SplineSample s = path->Evaluate(row.at);
            for (int g = 0; g < rows.GetChild(r).childCount(); ++g) {
                const glm::vec3 p = rows.GetChild(r).GetChild(g).position() - s.position;
                // Projecting onto `right` gives the signed sideways offset and onto `forward` the
                // distance along the road. A gate with x -1.5 must give -1.5 and 0.
                EXPECT_NEAR(glm::dot(p, s.right), row.gates[static_cast<size_t>(g)].x, 1e-3f);
                EXPECT_NEAR(glm::dot(p, s.forward), 0.0f, 1e-3f) << "square across the road";
            }
        }
        Destroy(root);
        host.Step();
    }
}

// The stage opens with the runner at the start line: the road must reach back past the screen's
// bottom, straight on from the first stretch, in the road's own look, stripes unbroken
TEST_F(TrackTemplates, TheRoadRunsOnBehindTheStartLine) {
    for (size_t i = 0; i < prefabs.size(); ++i) {
        SCOPED_TRACE(content[i].file);
        auto root = Instantiate(prefabs[i]);
        auto path = root->GetComponent<SplinePath>();
        auto road = root->GetComponent<PathRibbon>();
        Transform* behind = root->transform().Find("RoadBehindStart");
        ASSERT_TRUE(behind && road);
        auto apron = behind->GetComponent<SplinePath>();
        auto look = behind->GetComponent<PathRibbon>();
        ASSERT_TRUE(apron && look);
        const SplineSample start = path->Evaluate(0.0f);
        // The strip behind the start has its own path, which runs towards the start line, so its
        // far end is the one that must meet the road's beginning.
        const SplineSample joint = apron->Evaluate(apron->length());
        EXPECT_NEAR(glm::length(joint.position - start.position), 0.0f, 1e-3f);
        // For unit directions, 0.99 allows a kink of about 8 degrees at the joint.
        EXPECT_GT(glm::dot(joint.forward, start.forward), 0.99f) << "straight on from the first stretch";
        EXPECT_GE(apron->length(), 60.0f);
        const float stripes = apron->length() / road->stripeLength;
        // An even number of stripes keeps the alternation going across the joint. A length of 64
        // with stripes of 4 gives 16 and passes; a length of 60 gives 15, which rounds to 16 and
        // fails.
        EXPECT_NEAR(stripes, 2.0f * std::round(stripes / 2.0f), 1e-3f) << "whole pairs of stripes";
        EXPECT_EQ(look->width, road->width);
        EXPECT_EQ(look->stripeLength, road->stripeLength);
        Destroy(root);
        host.Step();
    }
}

TEST_F(TrackTemplates, ASweepingRewardGateMovesAcrossTheRoadWithinItsSweep) {
    auto root = Instantiate(prefabs[0]);
    Transform* holder = root->transform().Find("GateRewardMoving2")->GetChild(0).Find("GateReward");
    ASSERT_TRUE(holder);
    const RewardGateEntry& entry = content[0].FindRewardGroup(kFirstPassRewardGroup)->gates.front();
    // With a sweep of 0 a gate that never moved would satisfy both range checks below.
    ASSERT_GT(entry.sweep, 0);
    // Starting values beyond any position on the road, so the first frame replaces both.
    float lo = 1e9f, hi = -1e9f;
    for (int f = 0; f < 240; ++f) {
        host.Step();
        lo = std::min(lo, holder->localPosition().x);
        hi = std::max(hi, holder->localPosition().x);
    }
    // A gate at x 1 with a sweep of 2 must range from -1 to 3. The position is sampled once a
    // frame, so the exact turning point can fall between two samples, hence the wider tolerance.
    // The 240 frames must be enough to reach both ends.
    EXPECT_NEAR(lo, entry.spot.x - entry.sweep, 0.05f);
    EXPECT_NEAR(hi, entry.spot.x + entry.sweep, 0.05f);
}

// Uses the stage fixture instead of the template one because the map has to be chosen and placed
// by a running stage.
class ShippedTrackStage : public test::StageTest {};

TEST_F(ShippedTrackStage, AFifthStagePlacesTheFirstTrackWithTheLaterPassesRewardGates) {
    std::vector<Prefab> maps;
    ASSERT_TRUE(LoadTrackPrefabs(maps));
    // The stage number equals the number of maps, the first value past the indices 0 to size - 1.
    // With four maps, stage 4 has to come round to Track0.
    BuildStage(static_cast<int>(maps.size()), 0,
               [&] { GameObject::Create("MapSpawner")->AddComponent<MapSpawner>()->Maps = maps; });
    ASSERT_TRUE(gm->CurrentMap);
    EXPECT_EQ(gm->CurrentMap->name, "Track0");
    EXPECT_FALSE(gm->CurrentMap->transform().Find(kFirstPassRewardGroup)->gameObject().activeSelf());
    Transform& laterGroup = gm->CurrentMap->transform().Find(kLaterPassRewardParent)->GetChild(0);
    // Called without the flag for inactive objects, so finding a gate at all shows that its group
    // is active.
    auto later = laterGroup.gameObject().GetComponentInChildren<Gate>();
    ASSERT_TRUE(later) << "the later arrangement is switched on";
    EXPECT_TRUE(later->isReward);
}

} // namespace
} // namespace velmoro
