/*
 * Turns queued pointer events into the list of touches the game reads each frame. Injection goes
 * through Queue, which stamps an event with the input step it is due in; the Step hook then
 * applies what is due, holds back the rest and works out deltas and phases. The touch queries read
 * that result until the next step changes it. All of it shares one static InputState without a
 * lock, so calls belong on one thread. The touch queries and injection install the hooks
 * themselves, so no set-up call is needed.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"

namespace velmoro {

namespace {

using EventKind = PointerKind;

struct InputState {
    std::vector<Touch> touches;
    std::vector<PointerEvent> queue;
    int64_t step = 0;
    glm::vec2 pointer{0.0f};
    std::function<void(const PointerEvent&)> observer;
};

// Built on first use, so it works whatever order the statics of other files are set up in.
InputState& S() {
    static InputState s;
    return s;
}

void Clear();
void Step();

void EnsureHooks() {
    Runtime::Get().AddHookOnce(Runtime::Hook::Input, Step);
    Runtime::Get().AddHookOnce(Runtime::Hook::Reset, Clear);
}

// The step count and the observer stay: due steps stamped after a clear go on rising from those
// before it, and a recorder remains attached.
void Clear() {
    auto& s = S();
    s.touches.clear();
    s.queue.clear();
    s.pointer = glm::vec2(0.0f);
}

// The pointer goes into touches, and a press that appends may move that array, so Step looks the
// finger up afresh for each event.
Touch* FindTouch(int fingerId) {
    for (auto& t : S().touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Terminal(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

// One frame's input step: last frame's lifted touches go, due events apply (one phase change per
// finger per frame), and the rest of the touches become Moved or Stationary
void Step() {
    auto& s = S();
    // Counted up before the queue is read: an event queued at step 7 with no frames ahead is due
    // in step 8, which is this one.
    ++s.step;
    // Lifted touches have been visible for a frame by now. They must go before previous is filled,
    // because previous[i] belongs to touches[i] by index.
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const Touch& t) { return Terminal(t.phase); }),
                    s.touches.end());

    std::vector<glm::vec2> previous;
    previous.reserve(s.touches.size());
    for (auto& t : s.touches) previous.push_back(t.position);
    // Fingers whose phase was set by an event this step, or that have an event still waiting
    std::vector<int> settled;
    // Once one event of a finger waits, its later ones wait too, which keeps them in the order
    // they were queued.
    std::vector<int> blocked;
    auto has = [](const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); };

    // Fingers moved by an event this step: their release waits a frame, so a slide that ends at
    // once still shows as Moved before Ended
    std::vector<int> moved;

    std::vector<PointerEvent> waiting;
    for (auto& e : s.queue) {
        bool lifts = e.kind == EventKind::Release || e.kind == EventKind::Cancel;
        // Press, move and release of one finger, all due now, take three steps: the press settles
        // the finger and the others wait; next the move applies and holds back the release; then
        // the release ends the touch.
        if (e.dueStep > s.step || has(blocked, e.fingerId) || has(settled, e.fingerId) ||
            (lifts && has(moved, e.fingerId))) {
            waiting.push_back(e);
            blocked.push_back(e.fingerId);
            continue;
        }
        Touch* t = FindTouch(e.fingerId);
        switch (e.kind) {
        case EventKind::Press:
            if (t) break;   // Already down: a second press of one finger means nothing
            s.touches.push_back(Touch{e.fingerId, e.position, glm::vec2(0.0f), TouchPhase::Began});
            // Keeps the two arrays paired, and makes the delta zero in the Began frame.
            previous.push_back(e.position);
            settled.push_back(e.fingerId);
            break;
        case EventKind::Move:
            // A move without a press before it is dropped, so hovering makes no touch.
            if (t) {
                t->position = e.position;
                moved.push_back(e.fingerId);
            }
            break;
        case EventKind::Release:
            if (!t) break;
            t->position = e.position;
            t->phase = TouchPhase::Ended;
            settled.push_back(e.fingerId);
            break;
        case EventKind::Cancel:
            if (!t) break;
            // The touch keeps its last position; the zero position that InjectCancel queues is not
            // used.
            t->phase = TouchPhase::Canceled;
            settled.push_back(e.fingerId);
            break;
        }
    }
    s.queue = std::move(waiting);

    for (size_t i = 0; i < s.touches.size(); ++i) {
        Touch& t = s.touches[i];
        t.deltaPosition = t.position - previous[i];
        // The net movement decides: moves of +5 and -5 within one step leave a zero delta, so the
        // touch is Stationary.
        if (!has(settled, t.fingerId))
            t.phase = t.deltaPosition != glm::vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    if (!s.touches.empty()) s.pointer = s.touches.front().position;
}

void Queue(EventKind kind, int fingerId, glm::vec2 position, int64_t framesAhead) {
    EnsureHooks();
    auto& s = S();
    s.queue.push_back(PointerEvent{kind, fingerId, position, s.step + 1 + framesAhead});
    // The observer gets a reference into the queue, good only until the queue next changes.
    if (s.observer) s.observer(s.queue.back());
}

} // namespace

int Input::touchCount() {
    EnsureHooks();
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    EnsureHooks();
    auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Log::Error("input: GetTouch(" + std::to_string(index) + ") with " + std::to_string(t.size()) +
                   " touches on the screen; check touchCount() first");
        std::abort();
    }
    return t[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    EnsureHooks();
    return S().touches;
}

glm::vec2 Input::mousePosition() {
    EnsureHooks();
    auto& s = S();
    return s.touches.empty() ? s.pointer : s.touches.front().position;
}

bool Input::GetMouseButton(int button) {
    EnsureHooks();
    // In its Ended frame the first touch already counts as up, though it is still in the list.
    return button == 0 && !S().touches.empty() && !Terminal(S().touches.front().phase);
}

bool Input::GetMouseButtonDown(int button) {
    EnsureHooks();
    return button == 0 && !S().touches.empty() && S().touches.front().phase == TouchPhase::Began;
}

void Input::InjectPress(int fingerId, glm::vec2 position) { Queue(EventKind::Press, fingerId, position, 0); }
void Input::InjectMove(int fingerId, glm::vec2 position) { Queue(EventKind::Move, fingerId, position, 0); }
void Input::InjectRelease(int fingerId, glm::vec2 position) { Queue(EventKind::Release, fingerId, position, 0); }
void Input::InjectCancel(int fingerId) { Queue(EventKind::Cancel, fingerId, glm::vec2(0.0f), 0); }

void Input::InjectDrag(int fingerId, glm::vec2 from, glm::vec2 to, int moveFrames) {
    moveFrames = std::max(moveFrames, 1);
    Queue(EventKind::Press, fingerId, from, 0);
    // From x 0 to 100 in 4 frames, the moves land on 25, 50, 75 and 100, one to four frames after
    // the press, and the release comes in the fifth.
    for (int k = 1; k <= moveFrames; ++k)
        Queue(EventKind::Move, fingerId, from + (to - from) * (static_cast<float>(k) / moveFrames), k);
    Queue(EventKind::Release, fingerId, to, moveFrames + 1);
}

void Input::InjectTap(int fingerId, glm::vec2 position) {
    Queue(EventKind::Press, fingerId, position, 0);
    Queue(EventKind::Release, fingerId, position, 1);
}

void Input::InjectPinch(glm::vec2 center, float startDistance, float endDistance, int moveFrames) {
    moveFrames = std::max(moveFrames, 1);
    // Finger 0 sits left of center and finger 1 right: center x 500 and distance 200 give 400 and
    // 600.
    auto at = [&](int finger, float distance) {
        return center + glm::vec2(finger == 0 ? -distance / 2 : distance / 2, 0.0f);
    };
    for (int f = 0; f < 2; ++f) Queue(EventKind::Press, f, at(f, startDistance), 0);
    for (int k = 1; k <= moveFrames; ++k) {
        float d = startDistance + (endDistance - startDistance) * (static_cast<float>(k) / moveFrames);
        for (int f = 0; f < 2; ++f) Queue(EventKind::Move, f, at(f, d), k);
    }
    for (int f = 0; f < 2; ++f) Queue(EventKind::Release, f, at(f, endDistance), moveFrames + 1);
}

bool Input::idle() { return S().queue.empty(); }

void Input::Clear() { velmoro::Clear(); }

int64_t Input::step() { return S().step; }

void Input::SetObserver(std::function<void(const PointerEvent&)> observer) { S().observer = std::move(observer); }

// The due step is kept as given and the observer is not called, unlike in Queue.
void Input::QueueRecorded(const PointerEvent& event) {
    EnsureHooks();
    S().queue.push_back(event);
}

} // namespace velmoro
