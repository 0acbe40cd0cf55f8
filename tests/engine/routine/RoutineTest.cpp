#include <gtest/gtest.h>

#include <functional>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/time/Time.h"

using namespace velmoro;

namespace {

struct Owner : Behaviour {
    std::vector<std::string> log;

    Routine Waits() {
        log.push_back("start");
        co_await NextFrame{};
        log.push_back("frame");
        co_await WaitForSeconds{1.0f};
        log.push_back("scaled");
        co_await WaitForSecondsRealtime{1.0f};
        log.push_back("real");
    }
    Routine Child(int n) {
        log.push_back("child" + std::to_string(n));
        co_await NextFrame{};
        log.push_back("child-done" + std::to_string(n));
    }
    Routine Parent() {
        co_await Child(1);
        log.push_back("between");
        co_await Child(2);
        log.push_back("parent-done");
    }
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    }
    Routine AwaitsAFreeRoutine();
};

Routine FreeForever() {
    for (;;) co_await NextFrame{};
}
Routine Owner::AwaitsAFreeRoutine() { co_await FreeForever(); }

enum class WaitKind { FixedStep, EndOfFrame, Until };

Routine WaitsOnce(WaitKind kind, std::vector<std::string>* log) {
    log->push_back("waits");
    if (kind == WaitKind::FixedStep) {
        co_await FixedStep{};
    } else if (kind == WaitKind::EndOfFrame) {
        co_await EndOfFrame{};
    } else {
        int checks = 0;
        co_await WaitUntil([&checks] { return ++checks > 1; });   // false when awaited, true after
    }
    log->push_back("went on");
}

// Starts WaitsOnce from inside the pass of the phase that wait belongs to
Routine StartsInThePhase(Owner* owner, WaitKind kind, std::vector<std::string>* log) {
    if (kind == WaitKind::FixedStep)
        co_await FixedStep{};
    else if (kind == WaitKind::EndOfFrame)
        co_await EndOfFrame{};
    else
        co_await NextFrame{};
    owner->StartCoroutine(WaitsOnce(kind, log));
}

Routine Finishes(int depth) {
    if (depth > 0) co_await Finishes(depth - 1);
}

Routine ManyInARow(int n, int* done) {
    for (int i = 0; i < n; ++i) co_await Finishes(0);
    *done = n;
}

// Each notes the frame it goes on in
Routine ZeroScaledWait(int64_t* at) {
    co_await WaitForSeconds{0.0f};
    *at = Time::frameCount();
}
Routine ZeroRealtimeWait(int64_t* at) {
    co_await WaitForSecondsRealtime{0.0f};
    *at = Time::frameCount();
}

// Starts a routine from its Update in one chosen frame
struct StartsInUpdate : Behaviour {
    int64_t startFrame = 0;
    std::function<Routine()> make;
    void Update() override {
        if (Time::frameCount() == startFrame) StartCoroutine(make());
    }
};

class Routines : public ::testing::Test {
protected:
    HeadlessHost host{1};
    Ref<Owner> owner = GameObject::Create("owner")->AddComponent<Owner>();
};

} // namespace

TEST_F(Routines, StartRunsToTheFirstWaitAtOnce) {
    owner->StartCoroutine(owner->Waits());
    EXPECT_EQ(owner->log, std::vector<std::string>{"start"});
    host.Step();
    EXPECT_EQ(owner->log.back(), "frame");
}

TEST_F(Routines, TimeScaleZeroHoldsScaledWaitsButNotRealtimeWaits) {
    host.SetFrameDt(0.1f);
    owner->StartCoroutine(owner->Waits());
    host.Step();
    Time::SetTimeScale(0);
    host.Step(50);
    EXPECT_EQ(owner->log.back(), "frame");
    Time::SetTimeScale(1);
    host.Step(11);
    EXPECT_EQ(owner->log.back(), "scaled");
    Time::SetTimeScale(0);
    host.Step(11);
    EXPECT_EQ(owner->log.back(), "real");
}

TEST_F(Routines, AwaitingARoutineGoesOnWhenItEnds) {
    owner->StartCoroutine(owner->Parent());
    EXPECT_EQ(owner->log, std::vector<std::string>{"child1"});
    host.Step();
    EXPECT_EQ(owner->log, (std::vector<std::string>{"child1", "child-done1", "between", "child2"}));
    host.Step();
    EXPECT_EQ(owner->log.back(), "parent-done");
    EXPECT_EQ(Scheduler::Get().Count(), 0u);
}

TEST_F(Routines, EndForGoodWhenTheOwnerIsDeactivatedOrDestroyed) {
    owner->StartCoroutine(owner->Forever());
    host.Step(2);
    owner->gameObject().SetActive(false);
    owner->gameObject().SetActive(true);
    host.Step(3);
    EXPECT_EQ(owner->log.size(), 3u);

    owner->StartCoroutine(owner->Forever());
    Destroy(Ref<GameObject>(owner->gameObject()));
    host.Step(3);
    EXPECT_EQ(Scheduler::Get().Count(), 0u);
}

// Whether the owner's routine is the one waiting or the one awaiting another routine
TEST_F(Routines, AMemberRoutineStartedElsewhereEndsWithItsOwnObject) {
    for (bool awaiting : {false, true}) {
        SCOPED_TRACE(awaiting ? "awaiting a free routine" : "waiting itself");
        auto doomed = GameObject::Create("doomed")->AddComponent<Owner>();
        auto keeper = GameObject::Create("keeper")->AddComponent<Owner>();
        keeper->StartCoroutine(awaiting ? doomed->AwaitsAFreeRoutine() : doomed->Forever());
        host.Step();
        Destroy(Ref<GameObject>(doomed->gameObject()));
        host.Step(2);
        EXPECT_EQ(Scheduler::Get().Count(), 0u);
    }
}

// A wait set during a pass is not due in that pass, even for a routine started in it (which lies
// further down the list the pass walks): it goes on in the next pass of its phase
TEST_F(Routines, AWaitSetDuringAPassIsNotDueInIt) {
    host.SetFrameDt(Time::fixedDeltaTime());   // one fixed step a frame
    const std::pair<const char*, WaitKind> cases[] = {
        {"FixedStep", WaitKind::FixedStep}, {"EndOfFrame", WaitKind::EndOfFrame}, {"WaitUntil", WaitKind::Until}};
    for (const auto& [what, kind] : cases) {
        SCOPED_TRACE(what);
        std::vector<std::string> log;
        owner->StartCoroutine(StartsInThePhase(owner.get(), kind, &log));
        host.Step();
        EXPECT_EQ(log, std::vector<std::string>{"waits"});
        host.Step();
        EXPECT_EQ(log, (std::vector<std::string>{"waits", "went on"}));
    }
}

TEST_F(Routines, StopCoroutineAndStopAll) {
    RoutineId id = owner->StartCoroutine(owner->Forever());
    owner->StopCoroutine(id);
    owner->StartCoroutine(owner->Forever());
    owner->StartCoroutine(owner->Forever());
    owner->StopAllCoroutines();
    host.Step(2);
    EXPECT_EQ(owner->log.size(), 3u);
}

// Stopped through its starter while it first runs (before its first wait), a routine that is not
// a member of the starter ends all the same
namespace {
Routine StopsItsStarter(Owner* starter, std::vector<std::string>* log) {
    starter->StopAllCoroutines();
    co_await NextFrame{};
    log->push_back("went on");
}
} // namespace

TEST_F(Routines, StopAllFromARoutinesFirstRunEndsIt) {
    std::vector<std::string> log;
    owner->StartCoroutine(StopsItsStarter(owner.get(), &log));
    host.Step(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Scheduler::Get().Count(), 0u);
}

TEST_F(Routines, LongChainsThatFinishAtOnceDoNotGrowTheStack) {
    int done = 0;
    owner->StartCoroutine(ManyInARow(100000, &done));
    EXPECT_EQ(done, 100000);
    owner->StartCoroutine(Finishes(100000));
    EXPECT_EQ(Scheduler::Get().Count(), 0u);
}

TEST_F(Routines, WaitUntilIsCheckedEachFrame) {
    bool flag = false;
    int after = 0;
    auto r = [](bool* f, int* a) -> Routine {
        co_await WaitUntil{[f] { return *f; }};
        ++*a;
    };
    owner->StartCoroutine(r(&flag, &after));
    host.Step(3);
    EXPECT_EQ(after, 0);
    flag = true;
    host.Step();
    EXPECT_EQ(after, 1);
}

// A wait of nothing still gives up the frame: started in one frame's Update, the routine goes on in
// the next frame, never in the same routine pass
TEST_F(Routines, ZeroWaitsResumeOnTheNextFrame) {
    struct Case {
        const char* what;
        Routine (*wait)(int64_t*);
    } cases[] = {{"WaitForSeconds(0)", ZeroScaledWait}, {"WaitForSecondsRealtime(0)", ZeroRealtimeWait}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int64_t resumedAt = -1;
        auto starter = GameObject::Create("starter")->AddComponent<StartsInUpdate>();
        starter->startFrame = Time::frameCount() + 2;
        starter->make = [&] { return c.wait(&resumedAt); };
        host.Step(2);
        EXPECT_EQ(resumedAt, -1) << "resumed in the frame it started";
        host.Step();
        EXPECT_EQ(resumedAt, starter->startFrame + 1);
    }
}
