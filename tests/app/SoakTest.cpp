// The soak's checks inside the process: a stage whose runner stops short of its finish line
#include <gtest/gtest.h>

#include "app/Soak.h"
#include "engine/platform/Log.h"
#include "game/run/Final.h"
#include "game/run/Player.h"
#include "tests/game/run/RunSceneFixture.h"

namespace velmoro::test {
namespace {

class NoProgressTest : public RunSceneTest {
protected:
    void SetUp() override {
        RunSceneTest::SetUp();
        Progress(2);
        Load();
        host.Step();   // the runner takes its path and runs
        soak::StartInvariants(9);
    }
};

TEST_F(NoProgressTest, ARunnerThatStandsShortOfTheLineForTwoMinutesOfGameTimeFailsTheRun) {
    LogCapture log;
    Player& runner = *gm->player;
    runner.IsStuck = true;
    host.Advance(100.0);
    // Moving on again starts the count anew
    runner.IsStuck = false;
    host.Step(5);
    runner.IsStuck = true;
    host.Advance(110.0);
    EXPECT_FALSE(soak::Failed());
    host.Advance(15.0);
    EXPECT_TRUE(soak::Failed());
    EXPECT_TRUE(log.Contains("invariant: seed 9, stage 2: the stage makes no progress: its runner has stood at "));
}

TEST_F(NoProgressTest, AFinishedStageWaitingOnItsResultIsNoStall) {
    Player& runner = *gm->player;
    auto line = gm->CurrentMap->GetComponentInChildren<Final>();
    runner.follower->SetDistance(line->lineDistance - 5.0f);
    ASSERT_TRUE(host.RunUntil([&] { return line->finished(); }, 60));
    host.Advance(200.0);
    EXPECT_TRUE(ui->EngindUI->activeSelf() || ui->EndingUITwo->activeSelf());
    EXPECT_FALSE(soak::Failed());
}

} // namespace
} // namespace velmoro::test
