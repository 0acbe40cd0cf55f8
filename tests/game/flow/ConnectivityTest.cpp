/*
 * Tests how the connection checker holds the game while the network is gone and releases it
 * afterwards, and how a row of tabs switches panels. The connection tests force the reachability
 * state, step the host and read what the checker drives: the global time scale and the alert's
 * active state. Other code may write the time scale too, so the tests also change it from outside
 * to see when the checker takes it back.
 */
#include "game/flow/InternetConnectionChecker.h"

#include <utility>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/time/Time.h"
#include "game/flow/SceneController.h"

using namespace velmoro;

namespace {

class ConnectivityTest : public ::testing::Test {
protected:
    // The probe reports a connection whatever the machine's network does, which leaves the forced
    // offline flag to decide the state.
    void SetUp() override {
        RegisterConnectionAlertPrefab();
        Reachability::SetProbe([] { return true; });
    }
    // The probe and the forced flag are global and would otherwise carry over into later tests.
    void TearDown() override { Reachability::Reset(); }
    Ref<InternetConnectionChecker> Make() {
        return GameObject::Create("InternetConnectionChecker")->AddComponent<InternetConnectionChecker>();
    }
    void Offline(bool off) { Reachability::SetForcedOffline(off); }

    HeadlessHost host{2};
};

} // namespace

TEST_F(ConnectivityTest, FirstFrameWritesTheStateAndLaterOnlyChangesDo) {
    struct Case {
        bool offline;
        float timeScale;
    };
    for (const Case& c : {Case{true, 0.0f}, Case{false, 1.0f}}) {
        SCOPED_TRACE(c.offline);
        // Both cases run on one host. The earlier checker has to go first, since a second one
        // would destroy itself.
        Runtime::Get().Reset();
        Offline(c.offline);
        // 0.5 is neither of the expected values, so reading 0 or 1 after the first frame proves
        // that the checker wrote it.
        Time::SetTimeScale(0.5f);   // set by someone else before
        auto checker = Make();
        host.Step();
        EXPECT_EQ(Time::timeScale(), c.timeScale);
        ASSERT_TRUE(checker->ConnectionAlert);
        EXPECT_EQ(checker->ConnectionAlert->activeSelf(), c.offline);
        // Online the scale is free for others between changes; offline the alert holds the stage
        Time::SetTimeScale(0.25f);
        host.Step(5);
        EXPECT_EQ(Time::timeScale(), c.offline ? 0.0f : 0.25f);
    }
    Offline(false);
}

namespace {
// A reward landing under the alert: sets the time scale back to 1 in one frame's updates, and
// counts the physics steps that follow
struct LetsTimeRun : Behaviour {
    // Armed by the test; the first Update that sees it clears it, so the scale is set a single
    // time.
    bool once = false;
    int physicsSteps = 0;
    void Update() override {
        if (std::exchange(once, false)) Time::SetTimeScale(1);
    }
    void FixedUpdate() override { ++physicsSteps; }
};
} // namespace

// Counting physics steps catches a scale of 1 that lasts just between two frames, which a reading
// after the last step would miss. The hold must therefore be back before the next frame's physics.
TEST_F(ConnectivityTest, TheAlertKeepsTheStageHeldUntilItCloses) {
    Offline(true);
    auto checker = Make();
    auto reward = GameObject::Create("Reward")->AddComponent<LetsTimeRun>();
    host.Step();
    ASSERT_TRUE(checker->ConnectionAlert->activeSelf());
    reward->once = true;
    host.Step(30);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(reward->physicsSteps, 0);
    Offline(false);
    host.Step(30);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_GT(reward->physicsSteps, 0);
}

// Regaining the connection sets the scale to 1 and doesn't restore the 0 found before the loss.
// The first step runs online, so each round begins with a real change of state.
TEST_F(ConnectivityTest, LosingAndRegainingTogglesEveryTimeAndResumesAfterAnyPause) {
    auto checker = Make();
    host.Step();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Time::SetTimeScale(0);   // paused for another reason (a card pack ad) before the loss
        Offline(true);
        host.Step();
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_TRUE(checker->ConnectionAlert->activeSelf());
        Offline(false);
        host.Step();
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(checker->ConnectionAlert->activeSelf());
    }
}

TEST_F(ConnectivityTest, TheFirstCheckerAndItsAlertSurviveLoadsAndALaterOneDestroysItself) {
    SceneManager::SetBuildOrder({{"A", [] {}}, {"B", [] { GameObject::Create("Later")->AddComponent<InternetConnectionChecker>(); }}});
    ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));
    auto first = Make();
    host.Step();
    // Kept from before the load, to show that the alert is still the same object and not a new
    // one.
    Ref<GameObject> alert = first->ConnectionAlert;
    SceneManager::LoadScene("B");
    host.Step(3);
    EXPECT_TRUE(first);
    EXPECT_TRUE(alert);
    EXPECT_EQ(first->ConnectionAlert.get(), alert.get());
    EXPECT_EQ(FindObjectsOfType<InternetConnectionChecker>(true).size(), 1u);
    EXPECT_EQ(FindObjectsOfType<InternetConnectionChecker>(true).front().get(), first.get());
}

TEST(Tabs, ClickingTheSecondOfThreeTabsSelectsItAlone) {
    HeadlessHost host{1};
    LogCapture log;
    Runtime::Get().BeginBuild();   // like a scene builder: the list is set before Awake
    auto root = GameObject::Create("Tabs");
    std::vector<ScenePair> pairs;
    for (int i = 0; i < 3; ++i) {
        ScenePair p;
        p.activeButton = GameObject::Create("On", root)->AddComponent<Button>();
        p.inactiveButton = GameObject::Create("Off", root)->AddComponent<Button>();
        p.Panel = GameObject::Create("Panel", root);
        pairs.push_back(p);
    }
    // Copies the handles, so the local pairs still refer to the same buttons and panels when they
    // are checked below.
    root->AddComponent<SceneController>()->Pairs = pairs;
    Runtime::Get().EndBuild();
    // Ending the build lets the controller wake and wire its buttons, with one log line for each
    // of the three pairs.
    EXPECT_EQ(log.Count("Button Func Added"), 3);
    EXPECT_TRUE(log.Contains("There is no EventSystem Create One"));

    // A tab is selected by pressing its inactive button, the one shown while the tab is off.
    pairs[1].inactiveButton->Press();
    EXPECT_TRUE(log.Contains("Button Clicked"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pairs[i].activeButton->gameObject().activeSelf(), i == 1);
        EXPECT_EQ(pairs[i].inactiveButton->gameObject().activeSelf(), i != 1);
        EXPECT_EQ(pairs[i].Panel->activeSelf(), i == 1);
    }
}
