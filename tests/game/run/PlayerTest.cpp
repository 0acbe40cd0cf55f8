// The runner: following the track's path and steering under the finger
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/path/SplinePath.h"
#include "engine/platform/Log.h"
#include "tests/game/run/RunTestSupport.h"

namespace velmoro::test {
namespace {

// At 0.02 s per physics step and a gain of 3, one pixel of drag is 0.06 units sideways
constexpr float kUnitsPerPixel = 0.02f * 3.0f;

// A stage with a runner on a straight track along z. The sideways offset is kept apart from the
// distance along the track, so running on never changes what the steering tests read.
class RunnerTest : public StageTest {
protected:
    Ref<SplinePath> path;

    void SetUp() override {
        StageTest::SetUp();
        BuildStage(1);
        path = GameObject::Create("Track")->AddComponent<SplinePath>();
        path->SetPoints({{0, 0, 0}, {0, 0, 2000}});
        // The path goes to the controller and not to the follower; the runner fetches it from
        // there, which is why SetUp has to step the host before a test begins.
        gm->spline = path;
        host.Step(2);   // the runner takes the path, then runs
    }

    float Offset() const { return player->follower->motionOffset.x; }
    glm::vec3 CameraLocal() const { return player->mainCamera->transform().localPosition(); }

    // Finger 0 down now, moved by dx pixels in each later frame (one physics step each)
    void Press(glm::vec2 at = {540, 600}) {
        Input::InjectPress(0, at);
        finger = at;
        host.Step();
    }
    // Adds dx to the remembered finger position, so drags in a row build on each other. Press must
    // come first to set that position.
    void Drag(float dx) {
        finger.x += dx;
        Input::InjectMove(0, finger);
        host.Step();
    }
    glm::vec2 finger{0.0f};
};

TEST_F(RunnerTest, TheRunnerTakesTheStagesPathAndRunsAt48UnitsASecond) {
    EXPECT_EQ(player->follower->spline, path);
    EXPECT_EQ(player->follower->followSpeed, 48.0f);
    const float before = player->follower->distance();
    // 50 steps of 0.02 s make one second. The difference is taken because the runner has already
    // covered some distance in SetUp.
    host.Step(50);
    EXPECT_NEAR(player->follower->distance() - before, 48.0f, 0.01f);
}

TEST_F(RunnerTest, FollowSpeedIs48OnlyWhileRunningAndNotStuck) {
    struct Case {
        bool start, stuck;
        float speed;
    };
    // Both flags are read again at each step, so a single step is enough for a change to reach the
    // follower.
    for (Case c : {Case{true, false, 48}, Case{false, false, 0}, Case{true, true, 0}, Case{false, true, 0}}) {
        player->IsStart = c.start;
        player->IsStuck = c.stuck;
        host.Step();
        EXPECT_EQ(player->follower->followSpeed, c.speed) << c.start << c.stuck;
    }
}

struct SteerCase {
    const char* what;
    float start;
    float dragPixels;
    float offset;
    bool cameraMoves;
    // Lets a failed case print its description in place of its raw bytes.
    friend void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.what; }
};

class Steering : public RunnerTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, ADragShiftsTheCardWithinTheBounds) {
    const SteerCase& c = GetParam();
    // The height of 0.5 is there to show that steering changes x and leaves y alone.
    player->follower->motionOffset = {c.start, 0.5f};
    const glm::vec3 camera = CameraLocal();
    Press();
    EXPECT_EQ(Offset(), c.start) << "a touch that just began steers nothing";
    Drag(c.dragPixels);
    EXPECT_FLOAT_EQ(Offset(), c.offset);
    EXPECT_EQ(player->follower->motionOffset.y, 0.5f);
    // The camera shifts only when the card takes the whole step. Ten pixels move the card 0.6 and
    // the camera -0.09; a step that is cut short at a limit, or not taken, leaves the camera where
    // it was.
    const float cameraShift = CameraLocal().x - camera.x;
    if (c.cameraMoves)
        EXPECT_NEAR(cameraShift, -c.dragPixels * kUnitsPerPixel * 0.15f, 1e-5f) << "the camera leans against the step";
    else
        EXPECT_EQ(cameraShift, 0.0f);
    if (c.offset != c.start) {
        EXPECT_NEAR(player->follower->rotationOffset.z, -c.offset, 1e-5f) << "the card tilts with its offset";
        // Angles read back from 0 to 360, so a roll of -17.5 comes as 342.5 and is brought back
        // below zero before comparing.
        const float roll = player->mainCamera->transform().localEulerAngles().z;
        EXPECT_NEAR(roll > 180 ? roll - 360 : roll, c.offset, 1e-3f) << "the camera rolls with it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runner, Steering,
    ::testing::Values(SteerCase{"inside", 0.0f, 10.0f, 0.6f, true},
                      SteerCase{"to the right limit", 17.9f, 10.0f, 18.0f, false},
                      SteerCase{"at the right limit", 18.0f, 10.0f, 18.0f, false},
                      SteerCase{"to the left limit, not past it", -17.0f, -1.0f / kUnitsPerPixel, -17.5f, false},
                      SteerCase{"outside on the right", 19.0f, -10.0f, 19.0f, false},
                      SteerCase{"outside on the left", -18.0f, 10.0f, -18.0f, false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(RunnerTest, OnlyTheFirstFingerSteersAndOnlyWhileItMoves) {
    Press();
    Input::InjectPress(1, {200, 600});
    host.Step();
    Input::InjectMove(1, {400, 600});
    host.Step(3);   // finger 0 is stationary
    EXPECT_EQ(Offset(), 0.0f);
    EXPECT_EQ(player->follower->followSpeed, 48.0f);
    Drag(10);
    EXPECT_FLOAT_EQ(Offset(), 0.6f);
    // The finger lifts 50 pixels further on, which would be 3 units if a release counted as a
    // move.
    Input::InjectRelease(0, finger + glm::vec2(50, 0));
    host.Step(2);   // ended, then gone
    EXPECT_FLOAT_EQ(Offset(), 0.6f);
}

TEST_F(RunnerTest, AFingerMoveThatIsNoNumberIsNoStepAndSteeringGoesOn) {
    Press();
    Drag(10);
    // With NaN both moves give NaN, with infinity the way out is infinite and the way back is
    // minus infinity. The bad place is injected directly and not through Drag, so the remembered
    // finger position stays good for the move back.
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        const float at = Offset();
        // The move to the bad place, then the move back from it: two steps that are no number
        Input::InjectMove(0, {bad, finger.y});
        host.Step();
        Input::InjectMove(0, finger);
        host.Step();
        EXPECT_EQ(Offset(), at);
        // The tilt is derived from the offset, so a bad number that slipped in would show here as
        // well.
        EXPECT_EQ(player->follower->rotationOffset.z, -at);
        Drag(10);
        EXPECT_FLOAT_EQ(Offset(), at + 0.6f);
    }
}

TEST_F(RunnerTest, AStuckRunnerStandsStillButStillSteers) {
    player->IsStuck = true;
    host.Step();
    const float at = player->follower->distance();
    Press();
    Drag(-10);
    // The finger rests during these ten steps, so the offset stays at the -0.6 of the one drag,
    // and the distance must not change at all.
    host.Step(10);
    EXPECT_EQ(player->follower->distance(), at);
    EXPECT_FLOAT_EQ(Offset(), -0.6f);
}

// StopInput ends the steering alone; the forward run is ended by Move_End and taken up again by
// Move_Start, each seen in the speed after one step.
TEST_F(RunnerTest, StopInputEndsSteeringAndMoveEndStopsTheRun) {
    LogCapture log;
    player->StopInput();
    Press();
    Drag(10);
    EXPECT_EQ(Offset(), 0.0f);
    player->Move_End();
    host.Step();
    EXPECT_EQ(player->follower->followSpeed, 0.0f);
    player->Move_Start();
    host.Step();
    EXPECT_EQ(player->follower->followSpeed, 48.0f);
    EXPECT_TRUE(log.Contains("멈춰"));
    EXPECT_TRUE(log.Contains("시작"));
}

} // namespace
} // namespace velmoro::test
