#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/routine/Routine.h"
#include "engine/time/Time.h"
#include "tests/support/Probe.h"

using namespace velmoro;
using test::CountOf;
using test::Probe;

namespace {

struct OnUpdate : Behaviour {
    std::function<void()> fn;
    void Update() override {
        if (fn) fn();
    }
};

// Runs code from its own OnEnable/OnDisable, as a panel that switches its neighbours does
struct Switcher : Behaviour {
    std::function<void()> onEnable, onDisable;
    void OnEnable() override {
        if (onEnable) onEnable();
    }
    void OnDisable() override {
        if (onDisable) onDisable();
    }
};

// Counts the frames its routine has seen
struct Ticker : Behaviour {
    int ticks = 0;
    Routine Count() {
        for (;;) {
            co_await NextFrame{};
            ++ticks;
        }
    }
};

Ref<Probe> MakeProbe(const std::string& name, std::vector<std::string>& journal, Transform* parent = nullptr) {
    // As a scene builder does: fields are set before the callbacks run
    Runtime::Get().BeginBuild();
    auto go = GameObject::Create(name, parent);
    auto p = go->AddComponent<Probe>();
    p->label = name;
    p->journal = &journal;
    Runtime::Get().EndBuild();
    return p;
}

class Lifecycle : public ::testing::Test {
protected:
    HeadlessHost host{1};
    std::vector<std::string> j;
    void SetUp() override { host.SetFrameDt(0.02f); }   // one fixed step per frame
};

} // namespace

TEST_F(Lifecycle, FirstFrameRunsStartBeforeFixedUpdateUpdateAndLateUpdate) {
    MakeProbe("a", j);
    EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    host.Step();
    EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                                           "a.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectBuiltInactiveWakesOnFirstActivation) {
    Runtime::Get().BeginBuild();
    auto p = MakeProbe("a", j);
    p->gameObject().SetActive(false);
    Runtime::Get().EndBuild();
    host.Step(2);
    EXPECT_TRUE(j.empty());
    p->gameObject().SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    host.Step();
    EXPECT_EQ(CountOf(j, "a.Start"), 1);
    p->gameObject().SetActive(false);
    p->gameObject().SetActive(true);
    EXPECT_EQ(CountOf(j, "a.Awake"), 1);
    EXPECT_EQ(CountOf(j, "a.OnEnable"), 2);
}

TEST_F(Lifecycle, ParentsEnterBeforeChildrenAndLeaveAfterThem) {
    auto parent = MakeProbe("p", j);
    MakeProbe("c", j, &parent->transform());
    j.clear();
    parent->gameObject().SetActive(false);
    parent->gameObject().SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"c.OnDisable", "p.OnDisable", "p.OnEnable", "c.OnEnable"}));
}

TEST_F(Lifecycle, ObjectInstantiatedMidFrameStartsNextFrameBeforeItsFirstUpdate) {
    auto spawner = GameObject::Create("spawner")->AddComponent<OnUpdate>();
    spawner->fn = [&] {
        if (Time::frameCount() == 2) MakeProbe("n", j);
    };
    host.Step(2);
    EXPECT_EQ(j, (std::vector<std::string>{"n.Awake", "n.OnEnable"}));   // no Update in its creation frame
    host.Step();
    EXPECT_EQ(j[2], "n.Start");
    EXPECT_EQ(j[3], "n.FixedUpdate");
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto victim = MakeProbe("v", j);
    Ref<GameObject> go = victim->gameObject();
    auto killer = GameObject::Create("k")->AddComponent<OnUpdate>();
    bool seenAliveAfterDestroy = false;
    killer->fn = [&] {
        if (Time::frameCount() != 2 || !go) return;
        Destroy(go);
        seenAliveAfterDestroy = bool(go);
    };
    host.Step(2);
    EXPECT_TRUE(seenAliveAfterDestroy);
    EXPECT_FALSE(go);
    EXPECT_FALSE(victim);
    EXPECT_EQ(CountOf(j, "v.OnDisable"), 1);
    EXPECT_EQ(CountOf(j, "v.OnDestroy"), 1);
    EXPECT_EQ(j.back(), "v.OnDestroy");
}

TEST_F(Lifecycle, TimeScaleZeroStopsFixedStepsButNotFrames) {
    MakeProbe("a", j);
    host.Step();
    Time::SetTimeScale(0);
    j.clear();
    host.Step(10);
    EXPECT_EQ(CountOf(j, "a.FixedUpdate"), 0);
    EXPECT_EQ(CountOf(j, "a.Update"), 10);
    Time::SetTimeScale(1);
    host.Step(10);
    EXPECT_EQ(CountOf(j, "a.FixedUpdate"), 10);
}

TEST_F(Lifecycle, PauseRunsTheFrameToItsEndAndHoldsFramesUntilResume) {
    auto a = MakeProbe("a", j);
    host.Step();
    auto pauser = GameObject::Create("pauser")->AddComponent<OnUpdate>();
    pauser->fn = [&] {
        if (Time::frameCount() == 2) Application::RequestPause(true);
    };
    j.clear();
    host.Step();
    EXPECT_EQ(j, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.Pause"}));
    double realBefore = Time::realtimeSinceStartup();
    int64_t frameBefore = Time::frameCount();
    host.Step(30);
    EXPECT_EQ(Time::frameCount(), frameBefore);
    EXPECT_NEAR(Time::realtimeSinceStartup() - realBefore, 0.6, 1e-6);
    Application::RequestPause(false);
    j.clear();
    host.Step();
    EXPECT_EQ(j.front(), "a.Resume");
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
}

// Switching or moving objects from OnEnable/OnDisable changes the tree at once, but the callbacks
// it causes wait until the change under way has reached every object
TEST_F(Lifecycle, TreeChangesFromEnableCallbacksTakeTheirTurnAfterThePropagation) {
    auto other = MakeProbe("other", j);
    other->gameObject().SetActive(false);
    Runtime::Get().BeginBuild();
    auto a = GameObject::Create("a");
    a->SetActive(false);
    auto first = a->AddComponent<Switcher>();
    auto second = a->AddComponent<Probe>();
    second->label = "a2";
    second->journal = &j;
    first->onEnable = [&] {
        j.push_back("a.OnEnable");
        other->gameObject().SetActive(true);
        EXPECT_TRUE(other->gameObject().activeInHierarchy()) << "the flag changes at once";
        j.push_back("a.OnEnable done");
    };
    Runtime::Get().EndBuild();
    j.clear();
    a->SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"a.OnEnable", "a.OnEnable done", "a2.Awake", "a2.OnEnable",
                                           "other.OnEnable"}));
}

// A child moved out of a tree that is being switched off stays active, and so do its routines
TEST_F(Lifecycle, AChildMovedOutOfATreeBeingSwitchedOffKeepsItsRoutines) {
    auto keep = GameObject::Create("keep");
    auto parent = GameObject::Create("parent");
    auto child = GameObject::Create("child", parent);
    auto ticker = child->AddComponent<Ticker>();
    auto probe = child->AddComponent<Probe>();
    probe->label = "child";
    probe->journal = &j;
    // The sibling after the child is switched off before it (children leave last to first)
    auto mover = GameObject::Create("mover", parent)->AddComponent<Switcher>();
    mover->onDisable = [&] { child->transform().SetParent(&keep->transform()); };
    ticker->StartCoroutine(ticker->Count());
    host.Step(2);
    ASSERT_EQ(ticker->ticks, 2);
    j.clear();

    parent->SetActive(false);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(CountOf(j, "child.OnDisable"), 0);
    host.Step(3);
    EXPECT_EQ(ticker->ticks, 5) << "its routine was stopped though the object stayed on";
}

TEST_F(Lifecycle, AnObjectThatSwitchesItselfForeverIsStoppedWithAnErrorNamingIt) {
    LogCapture log;
    Runtime::Get().BeginBuild();
    auto blinker = GameObject::Create("Blinker");
    blinker->SetActive(false);
    auto s = blinker->AddComponent<Switcher>();
    s->onEnable = [&] { blinker->SetActive(false); };
    s->onDisable = [&] { blinker->SetActive(true); };
    Runtime::Get().EndBuild();
    blinker->SetActive(true);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains("\"Blinker\" is still switched on and off by OnEnable/OnDisable"));
    host.Step();   // the runtime goes on
}

namespace {
std::vector<std::string>* gCalls = nullptr;
void Note(const std::string& what) { gCalls->push_back(what); }

struct LateOnly : Behaviour {
    void LateUpdate() override { Note(name() + ".LateUpdate"); }
};
struct UpdateOnly : Behaviour {
    void Update() override { Note(name() + ".Update"); }
};
// Overrides from a base class, and ones the runtime cannot name (private), are called all the same
struct FromBase : UpdateOnly {};
struct Hidden : Behaviour {
private:
    void FixedUpdate() override { Note(name() + ".FixedUpdate"); }
};
} // namespace

TEST_F(Lifecycle, EachFrameCallbackReachesTheBehavioursThatOverrideItInCreationOrder) {
    gCalls = &j;
    GameObject::Create("u1")->AddComponent<UpdateOnly>();
    GameObject::Create("late")->AddComponent<LateOnly>();
    GameObject::Create("hidden")->AddComponent<Hidden>();
    GameObject::Create("base")->AddComponent<FromBase>();
    auto gone = GameObject::Create("gone");
    gone->AddComponent<UpdateOnly>();
    GameObject::Create("u2")->AddComponent<UpdateOnly>();
    host.Step();
    EXPECT_EQ(j, (std::vector<std::string>{"hidden.FixedUpdate", "u1.Update", "base.Update", "gone.Update", "u2.Update",
                                           "late.LateUpdate"}));
    // A destroyed one leaves every list; one switched off is skipped until it comes back
    j.clear();
    Destroy(gone);
    host.Step();
    GameObject::Find("u1")->SetActive(false);
    j.clear();
    host.Step();
    EXPECT_EQ(j, (std::vector<std::string>{"hidden.FixedUpdate", "base.Update", "u2.Update", "late.LateUpdate"}));
    gCalls = nullptr;
}

namespace {
int gOnceCalls = 0;
void CountOnce() { ++gOnceCalls; }
} // namespace

// A module asks for its hook wherever it is first needed: it runs once a frame however often it
// was asked for, and stays through a reset
TEST(RuntimeHooks, AHookAddedOnceRunsOnceAFrameAndOutlivesAReset) {
    gOnceCalls = 0;
    {
        HeadlessHost host;
        EXPECT_TRUE(Runtime::Get().AddHookOnce(Runtime::Hook::FrameStart, CountOnce));
        EXPECT_FALSE(Runtime::Get().AddHookOnce(Runtime::Hook::FrameStart, CountOnce));
        host.Step();
        EXPECT_EQ(gOnceCalls, 1);
    }
    HeadlessHost again;
    EXPECT_FALSE(Runtime::Get().AddHookOnce(Runtime::Hook::FrameStart, CountOnce));
    again.Step();
    EXPECT_EQ(gOnceCalls, 2);
    EXPECT_TRUE(Runtime::Get().AddHookOnce(Runtime::Hook::Reset, CountOnce)) << "another hook is another place";
}

namespace {
// Many classes, so lookups by type meet far more classes than a remembered answer has room for
struct Mark {
    virtual ~Mark() = default;
    virtual int id() const = 0;
};
template <int N>
struct Plain : Behaviour {};
template <int N>
struct Marked : Behaviour, Mark {
    int id() const override { return N; }
};

template <int... N>
void AddEach(std::vector<Ref<GameObject>>& objects, std::integer_sequence<int, N...>) {
    auto add = [&](auto plain, auto marked) {
        auto g = GameObject::Create("g" + std::to_string(objects.size()));
        g->AddComponent<typename decltype(plain)::type>();
        g->AddComponent<typename decltype(marked)::type>();
        objects.push_back(g);
    };
    (add(std::type_identity<Plain<N>>{}, std::type_identity<Marked<N>>{}), ...);
}
} // namespace

// A lookup by type answers for the class it meets, whatever other classes it met before: every
// class twice over (the second time from what the first remembered)
TEST_F(Lifecycle, GetComponentTellsEachOfManyClassesApartEveryTime) {
    std::vector<Ref<GameObject>> objects;
    AddEach(objects, std::make_integer_sequence<int, 100>{});
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t n = 0; n < objects.size(); ++n) {
            SCOPED_TRACE(objects[n]->name);
            const auto& components = objects[n]->components();   // Transform, Plain<N>, Marked<N>
            ASSERT_EQ(components.size(), 3u);
            const Mark* mark = ComponentCast<Mark>(components[2].get());
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->id(), static_cast<int>(n));
            EXPECT_EQ(ComponentCast<Mark>(components[1].get()), nullptr);
            EXPECT_EQ(ComponentCast<Mark>(components[0].get()), nullptr);
            EXPECT_EQ(objects[n]->GetComponent<Behaviour>().get(), components[1].get());
            EXPECT_EQ(objects[n]->GetComponents<Behaviour>().size(), 2u);
            EXPECT_EQ(objects[n]->GetComponent<Transform>().get(), components[0].get());
        }
    }
}
