/*
 * Checks that a SplinePath measures distance evenly and that a SplineFollower moves its object
 * along one. The path turns a distance, or a fraction of its length, into a position and axes in
 * world space. The follower advances its distance with each frame by followSpeed times the frame
 * time, then poses its object from the path plus its offsets. Track and Runner create game
 * objects, so a test makes its HeadlessHost before them. The frame counts rest on 60 frames per
 * simulated second.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/path/SplineFollower.h"
#include "engine/path/SplinePath.h"
#include "engine/time/Time.h"

using namespace velmoro;

namespace {
void ExpectVec(glm::vec3 a, glm::vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A track: a path object with a straight 20-unit path along its local Z
struct Track {
    // Members are initialised in the order they are declared, so object must stay above path,
    // which is added to it.
    Ref<GameObject> object = GameObject::Create("track");
    Ref<SplinePath> path = object->AddComponent<SplinePath>();
    Track() { path->SetPoints({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}); }
};

// An object with a follower that is set up to run along the given track, at a speed in units per
// second. The object must be declared before the follower here too.
struct Runner {
    Ref<GameObject> object = GameObject::Create("runner");
    Ref<SplineFollower> follower = object->AddComponent<SplineFollower>();
    explicit Runner(const Track& track, float speed = 10.0f) {
        follower->spline = track.path;
        follower->followSpeed = speed;
    }
};
} // namespace

TEST(SplinePath, DistancesRunEvenlyAlongTheCurveThroughItsPoints) {
    HeadlessHost host;
    Track straight;
    EXPECT_NEAR(straight.path->length(), 20.0f, 1e-3f);
    // EvaluatePosition takes a distance and EvaluateAt a fraction of the length, so 0.75 of 20
    // units is 15.
    ExpectVec(straight.path->EvaluatePosition(5), {0, 0, 5});
    ExpectVec(straight.path->EvaluateAt(0.75f), {0, 0, 15});
    ExpectVec(straight.path->EvaluatePosition(99), {0, 0, 20});   // clamped to the end

    // A quarter circle of radius 10 through five points, in both kinds of Catmull-Rom
    std::vector<glm::vec3> arc;
    for (int i = 0; i <= 4; ++i) {
        float a = glm::radians(22.5f * static_cast<float>(i));
        // The circle's centre is at (10, 0, 0), so the arc starts at the origin heading along Z
        // and ends at (10, 0, 10).
        arc.push_back({10 - 10 * std::cos(a), 0, 10 * std::sin(a)});
    }
    for (SplineType type : {SplineType::Centripetal, SplineType::Uniform}) {
        SCOPED_TRACE(static_cast<int>(type));
        auto go = GameObject::Create("arc");
        auto path = go->AddComponent<SplinePath>();
        path->SetPoints(arc, type);
        // A quarter of the circumference is about 15.71. The curve passes through the points but
        // only comes close to the circle between them, hence the wider tolerance.
        EXPECT_NEAR(path->length(), 10 * glm::half_pi<float>(), 0.05f);

        std::vector<glm::vec3> samples;
        // Equal fractions must give equal steps, here 40 of about 0.39 units. Fractions taken as a
        // raw curve parameter could bunch up between points.
        for (int i = 0; i <= 40; ++i) samples.push_back(path->EvaluateAt(static_cast<float>(i) / 40.0f));
        float shortest = 1e9f, longest = 0;
        for (size_t i = 1; i < samples.size(); ++i) {
            float step = glm::length(samples[i] - samples[i - 1]);
            shortest = std::min(shortest, step);
            longest = std::max(longest, step);
        }
        // The longest step may exceed the shortest by less than one percent.
        EXPECT_LT(longest / shortest, 1.01f);
        for (glm::vec3 p : arc) {
            float nearest = 1e9f;
            // Neighbouring samples lie about 0.008 apart, so one falls within about 0.004 of a
            // point that is on the curve. The limit of 0.01 leaves room for that spacing.
            for (int i = 0; i <= 2000; ++i)
                nearest = std::min(nearest, glm::length(path->EvaluateAt(static_cast<float>(i) / 2000.0f) - p));
            EXPECT_LT(nearest, 0.01f);
        }
    }
}

TEST(SplinePath, FollowsItsObjectsTransformIntoTheWorld) {
    HeadlessHost host;
    Track track;
    track.object->transform().SetPosition({5, 1, 0});
    track.object->transform().SetEulerAngles({0, 90, 0});   // local Z now points along world X
    // Halfway along, the local point is (0, 0, 10). The yaw turns it to (10, 0, 0), and the
    // object's position makes it (15, 1, 0); right turns from X to -Z in the same way.
    SplineSample s = track.path->Evaluate(10);
    ExpectVec(s.position, {15, 1, 0});
    ExpectVec(s.forward, {1, 0, 0});
    ExpectVec(s.up, {0, 1, 0});
    ExpectVec(s.right, {0, 0, -1});
    // The rotation and the separate axes describe the same frame, so turning the basis vectors
    // must give the axes back.
    ExpectVec(s.rotation * kForward, s.forward);
    ExpectVec(s.rotation * kRight, s.right);
}

TEST(SplineFollower, OffsetsShiftAlongThePathsRightAndUpAndTurnOnTopOfIt) {
    struct Case {
        const char* name;
        float pathYaw;
        // Offset x goes along the path's right and y along its up, not along the world axes.
        glm::vec2 motionOffset;
        glm::vec3 rotationOffset, position, euler;
    } cases[] = {
        {"on the path", 0, {0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 0}},
        {"steered right and lifted", 0, {2, 1}, {0, 0, -2}, {2, 1, 5}, {0, 0, 358}},
        {"steered left", 0, {-17.5f, 0}, {0, 0, 17.5f}, {-17.5f, 0, 5}, {0, 0, 17.5f}},
        {"path turned to world X", 90, {2, 0}, {0, 0, -2}, {5, 0, -2}, {0, 90, 358}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        Track track;
        // With a yaw of 90 the path runs along world X and its right is -Z. Five units along and
        // two to the right is then (5, 0, -2), and a roll of -2 on top reads back as 358.
        track.object->transform().SetEulerAngles({0, c.pathYaw, 0});
        Runner runner(track, 10.0f);
        runner.follower->motionOffset = c.motionOffset;
        runner.follower->rotationOffset = c.rotationOffset;
        host.Step(30);   // half a second at 10 units per second
        // Steering sideways must not change how far along the path the runner is.
        EXPECT_NEAR(runner.follower->distance(), 5.0f, 1e-3f);
        ExpectVec(runner.object->transform().position(), c.position);
        ExpectVec(runner.object->transform().eulerAngles(), c.euler, 1e-2f);
    }
}

TEST(SplineFollower, StopsAtTheEndAndSaysSoOnce) {
    HeadlessHost host;
    Track track;
    Runner runner(track, 10.0f);
    int arrivals = 0;
    runner.follower->onEndReached = [&] { ++arrivals; };
    host.Step(119);   // 20 units at 10 per second: 120 frames
    EXPECT_FALSE(runner.follower->reachedEnd());
    host.Step(1);
    EXPECT_TRUE(runner.follower->reachedEnd());
    host.Step(60);
    // Compared exactly: the follower has to settle on the path's length, not on a sum of steps
    // that came near it or ran past.
    EXPECT_EQ(runner.follower->distance(), 20.0f);
    EXPECT_EQ(runner.follower->percent(), 1.0f);
    ExpectVec(runner.object->transform().position(), {0, 0, 20});
    EXPECT_EQ(arrivals, 1);

    runner.follower->SetDistance(15);   // sent back, it runs to the end again
    // SetDistance clears the end flag and poses the object at once, without waiting for a frame.
    EXPECT_FALSE(runner.follower->reachedEnd());
    ExpectVec(runner.object->transform().position(), {0, 0, 15});
    // The remaining 5 units take 30 frames, and the callback fires again: it comes once per
    // arrival, not once per follower.
    host.Step(30);
    EXPECT_EQ(arrivals, 2);
}

TEST(SplineFollower, HoldsStillWhileItCannotFollow) {
    struct Case {
        const char* name;
        // Each case pairs a way to stop the follower with the step that undoes it, so one body can
        // test both.
        std::function<void(Track&, Runner&)> hold, release;
        bool leavesObjectAlone;   // someone else may pose the object meanwhile (the finish line does)
    } cases[] = {
        {"path object inactive", [](Track& t, Runner&) { t.object->SetActive(false); },
         [](Track& t, Runner&) { t.object->SetActive(true); }, true},
        {"follow off", [](Track&, Runner& r) { r.follower->follow = false; },
         [](Track&, Runner& r) { r.follower->follow = true; }, true},
        {"time scale 0", [](Track&, Runner&) { Time::SetTimeScale(0); }, [](Track&, Runner&) { Time::SetTimeScale(1); },
         false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        Track track;
        Runner runner(track, 10.0f);
        host.Step(30);
        const float held = runner.follower->distance();
        c.hold(track, runner);
        glm::vec3 pose = runner.object->transform().position();
        if (c.leavesObjectAlone) {
            // A place far off the path: had the follower gone on posing its object, it would have
            // pulled it back. With time scale 0 it may still do so, and there the pose must simply
            // not change.
            pose = {7, 7, 7};
            runner.object->transform().SetPosition(pose);
        }
        host.Step(30);
        // Exact again, since a held follower must not add even a tiny distance.
        EXPECT_EQ(runner.follower->distance(), held);
        ExpectVec(runner.object->transform().position(), pose);

        c.release(track, runner);
        // Half a second adds 5 units from where it was held, with no catching up for the time it
        // stood still. An object that was moved away returns to the path.
        host.Step(30);
        EXPECT_NEAR(runner.follower->distance(), held + 5.0f, 1e-3f);
        ExpectVec(runner.object->transform().position(), {0, 0, held + 5.0f});
    }
}
