#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

// Touches and the pointer. Coordinates are screen pixels with the origin at the bottom-left corner
// and y up (as a phone's touch API reports them), in the space of Screen::width() × height(). The
// window host flips its window's y and scales into that space before injecting.
namespace velmoro {

enum class TouchPhase {
    Began,        // The finger went down since the last frame
    Moved,        // Down, and moved since the last frame
    Stationary,   // Down, and did not move since the last frame
    Ended,        // Lifted since the last frame; the touch is gone the frame after
    Canceled,     // The system took the touch away; gone the frame after
};

// One raw pointer event as queued: from the input step it applies in (dueStep, counted from 1)
enum class PointerKind { Press, Move, Release, Cancel };

struct PointerEvent {
    PointerKind kind = PointerKind::Press;
    int fingerId = 0;
    glm::vec2 position{0.0f};
    int64_t dueStep = 0;
};

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};   // Movement since the last frame (zero in Began)
    TouchPhase phase = TouchPhase::Began;
};

// Raw pointer events (from the window host, the headless host, tests and the bot) are queued as
// they arrive and turned into touches in step 1 of the next frame. Each finger changes phase at
// most once per frame: a press, release or cancel that follows another press or release of the same
// finger waits for the next frame, so a tap injected at once still shows Began then Ended, and a
// whole gesture can be queued ahead of time. Moves between two frames add up into one Moved; a
// release right after a move waits for the next frame, so the move is seen as Moved first.
class Input {
public:
    // Touches on the screen this frame, in the order the fingers went down
    static int touchCount();
    // Stops with a message when i is out of range (like GetChild)
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // The pointer: the first touch, or where the last one was lifted (mouse = one finger)
    static glm::vec2 mousePosition();
    // Button 0 only: held / went down this frame / was released this frame (first touch)
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);

    // --- Injection (hosts, tests, the bot); takes effect in the next frame's input step ---
    static void InjectPress(int fingerId, glm::vec2 position);
    static void InjectMove(int fingerId, glm::vec2 position);
    static void InjectRelease(int fingerId, glm::vec2 position);
    static void InjectCancel(int fingerId);

    // Scripted gestures, spread over frames from the next one on:
    // press at `from`, then one move per frame for moveFrames frames ending at `to`, then release
    static void InjectDrag(int fingerId, glm::vec2 from, glm::vec2 to, int moveFrames);
    // Press and release at one point (Began, then Ended the frame after)
    static void InjectTap(int fingerId, glm::vec2 position);
    // Fingers 0 and 1 placed symmetrically around center along x, startDistance apart, moved
    // apart or together to endDistance over moveFrames frames, then lifted
    static void InjectPinch(glm::vec2 center, float startDistance, float endDistance, int moveFrames);

    // True when no injected event is still waiting for a frame (a scripted gesture has played out)
    static bool idle();
    // Drops every touch and every queued event (also done by Runtime::Reset)
    static void Clear();

    // --- Session recording and replay ---
    // Input steps run so far (events queued now are due from step() + 1 on)
    static int64_t step();
    // Told of every event as it is queued, whoever injects it (null: nobody)
    static void SetObserver(std::function<void(const PointerEvent&)> observer);
    // Queues an event exactly as it was recorded, due step included
    static void QueueRecorded(const PointerEvent& event);
};

} // namespace velmoro
