/*
 * Checks platform services reached through static calls: a queue that hands actions from worker
 * threads to the thread draining it, the network state, and the records of haptics and opened
 * URLs. Their state is not tied to an object of the test, so each test clears or resets what it
 * uses.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Reachability.h"

using namespace velmoro;

TEST(MainThreadQueue, ActionsFromManyThreadsAllRunOnTheDrainingThread) {
    MainThreadQueue::Clear();
    constexpr int kThreads = 8, kEach = 2000;
    int ran = 0;   // touched only by the draining thread
    const auto mainId = std::this_thread::get_id();
    bool wrongThread = false;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < kEach; ++i)
                MainThreadQueue::Enqueue([&] {
                    ++ran;
                    wrongThread |= std::this_thread::get_id() != mainId;
                });
        });
    while (ran < kThreads * kEach) MainThreadQueue::Drain();
    // The loop above drains while workers may still be enqueuing, and ends once 8 * 2000 = 16000
    // actions have run.
    for (auto& w : workers) w.join();
    // With every worker finished, one more pass would push the count past 16000 if an action had
    // been queued twice.
    MainThreadQueue::Drain();
    EXPECT_EQ(ran, kThreads * kEach);
    EXPECT_FALSE(wrongThread);
}

TEST(Reachability, ForcedOfflineWinsOverTheInterfaces) {
    Reachability::SetProbe([] { return true; });
    EXPECT_EQ(Reachability::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Reachability::SetForcedOffline(true);
    EXPECT_EQ(Reachability::internetReachability(), NetworkReachability::NotReachable);
    Reachability::Reset();
}

TEST(Platform, HapticsAreCountedAndUrlsRecordedWithoutADevice) {
    Haptics::Reset();
    Haptics::Impact(HapticImpact::Medium);
    Haptics::Impact(HapticImpact::Medium);
    EXPECT_EQ(Haptics::count(HapticImpact::Medium), 2);
    EXPECT_EQ(Haptics::total(), 2);
    Application::Reset();
    Application::OpenURL("https://example.test/?id=a%26b");
    ASSERT_EQ(Application::openedURLs().size(), 1u);
}
