/*
 * Injects touch events and checks what Input reports in the frames that follow. Injected events
 * wait in a queue until host.Step() takes them in, so the order is inject, step, look. Input is
 * reached through static calls shared by the tests, and the last test checks that a new host
 * starts with no touches or events from the one before.
 */
#include "engine/input/Input.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"

using namespace velmoro;

namespace {

// A copy of one frame's touch, so that results can be compared after later frames have changed
// Input.
struct Seen {
    int count;
    TouchPhase phase;
    glm::vec2 position;
    glm::vec2 delta;
};

// One frame, then what the first touch looks like in it
Seen StepAndLook(HeadlessHost& host) {
    host.Step();
    // GetTouch(0) is not called without a touch. Canceled is just a filler here; a count of 0 is
    // what marks an empty frame.
    if (Input::touchCount() == 0) return {0, TouchPhase::Canceled, {}, {}};
    Touch t = Input::GetTouch(0);
    return {Input::touchCount(), t.phase, t.position, t.deltaPosition};
}

} // namespace

TEST(Input, DragGoesThroughBeganMovedStationaryEndedThenDisappears) {
    HeadlessHost host;
    Input::InjectPress(0, {100, 200});
    Seen began = StepAndLook(host);
    Input::InjectMove(0, {130, 190});
    Input::InjectMove(0, {160, 180});   // two moves between frames add up
    Seen moved = StepAndLook(host);
    Seen still = StepAndLook(host);
    // The release lies 10 to the right of the last move, and that distance arrives as the delta of
    // the Ended frame, with no Moved frame in between.
    Input::InjectRelease(0, {170, 180});
    Seen ended = StepAndLook(host);
    // The ended touch was still listed in its own frame and is gone in this one, while
    // mousePosition keeps its last place.
    Seen after = StepAndLook(host);

    EXPECT_EQ(began.phase, TouchPhase::Began);
    EXPECT_EQ(began.position, glm::vec2(100, 200));
    EXPECT_EQ(began.delta, glm::vec2(0, 0));
    EXPECT_EQ(moved.phase, TouchPhase::Moved);
    EXPECT_EQ(moved.delta, glm::vec2(60, -20));
    EXPECT_EQ(still.phase, TouchPhase::Stationary);
    EXPECT_EQ(still.delta, glm::vec2(0, 0));
    EXPECT_EQ(ended.phase, TouchPhase::Ended);
    EXPECT_EQ(ended.position, glm::vec2(170, 180));
    EXPECT_EQ(ended.delta, glm::vec2(10, 0));
    EXPECT_EQ(after.count, 0);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(170, 180));
}

TEST(Input, EventsQueuedAtOnceStillShowEveryPhaseInItsOwnFrame) {
    HeadlessHost host;
    // Press, move and release injected between two frames: nothing is lost
    Input::InjectPress(0, {10, 10});
    Input::InjectMove(0, {20, 10});
    Input::InjectRelease(0, {20, 10});
    std::vector<TouchPhase> phases;
    // A frame stops taking events where the next one would hide a phase, so the three queued
    // events need three frames. Two moves in a row, by contrast, are merged.
    for (int i = 0; i < 3; ++i) phases.push_back(StepAndLook(host).phase);
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
    EXPECT_EQ(StepAndLook(host).count, 0);
    EXPECT_TRUE(Input::idle());

    // A scripted drag moves one step per frame
    Input::InjectDrag(3, {0, 0}, {90, 30}, 3);
    EXPECT_EQ(StepAndLook(host).phase, TouchPhase::Began);
    for (int i = 0; i < 3; ++i) {
        // Each step covers a third of the way from (0, 0) to (90, 30), which is (30, 10). With the
        // press and the release the drag lasts five frames.
        Seen s = StepAndLook(host);
        EXPECT_EQ(s.phase, TouchPhase::Moved);
        EXPECT_EQ(s.delta, glm::vec2(30, 10));
    }
    EXPECT_EQ(StepAndLook(host).phase, TouchPhase::Ended);
    // The argument of GetTouch is a place in the current list, not a finger: finger 3 is the sole
    // touch and so sits at 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);

    Input::InjectPress(1, {5, 5});
    // The press gets its own frame first, so the cancel meets a touch that is already down.
    host.Step();
    Input::InjectCancel(1);
    EXPECT_EQ(StepAndLook(host).phase, TouchPhase::Canceled);
    EXPECT_EQ(StepAndLook(host).count, 0);
}

TEST(Input, PinchMovesTwoFingersApartEveryFrame) {
    HeadlessHost host;
    Input::InjectPinch({540, 960}, 100, 400, 3);
    host.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // The fingers land 100 apart, and the first comparison below starts from that gap.
    float last = 100;
    for (int i = 0; i < 3; ++i) {
        host.Step();
        ASSERT_EQ(Input::touchCount(), 2);
        Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        EXPECT_EQ(a.phase, TouchPhase::Moved);
        EXPECT_EQ(b.phase, TouchPhase::Moved);
        float d = glm::length(a.position - b.position);
        EXPECT_GT(d, last);
        // The previous positions (position − delta) are the last frame's
        EXPECT_FLOAT_EQ(glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition)), last);
        last = d;
    }
    EXPECT_FLOAT_EQ(last, 400);
    // One frame shows the release and the next one drops both touches.
    host.Step(2);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, ResetDropsTouchesAndQueuedEvents) {
    {
        HeadlessHost host;
        Input::InjectPress(0, {1, 1});
        host.Step();
        // Left in the queue on purpose: when this host goes away, one finger is down and a whole
        // drag is still waiting.
        Input::InjectDrag(1, {0, 0}, {10, 10}, 5);
        ASSERT_EQ(Input::touchCount(), 1);
    }
    HeadlessHost host;
    // A leftover press would surface in this frame, so the count is checked after it, not before.
    host.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::idle());
}
