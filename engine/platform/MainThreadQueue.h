#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace velmoro {

// Actions queued from any thread, run on the main thread when the frame loop drains the queue
// (once per frame, step 4). Enqueue takes a short lock; Drain swaps the batch out and runs it
// without the lock, so an action may enqueue more (they run in the next drain).
class MainThreadQueue {
public:
    static void Enqueue(std::function<void()> action);
    static void Drain();
    static void Clear();
};

} // namespace velmoro
