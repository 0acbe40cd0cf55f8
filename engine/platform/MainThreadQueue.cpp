/*
 * Carries actions from any thread to the one that calls Drain, in the order they were queued.
 */
#include "engine/platform/MainThreadQueue.h"

namespace velmoro {
namespace {
std::mutex gMutex;
std::vector<std::function<void()>> gQueue;
} // namespace

void MainThreadQueue::Enqueue(std::function<void()> action) {
    std::lock_guard lock(gMutex);
    gQueue.push_back(std::move(action));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(gMutex);
        batch.swap(gQueue);
    }
    // std::mutex is not recursive, so an Enqueue from an action would deadlock if the lock were
    // still held.
    for (auto& a : batch) a();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(gMutex);
    gQueue.clear();
}

} // namespace velmoro
