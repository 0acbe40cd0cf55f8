/*
 * Checks when scene loads take effect, what survives them and what they report. The fixture
 * registers scene "A" at index 0 and "B" at index 1 and loads A at once, so a test starts with A
 * active. LoadScene and LoadSceneAsync leave their request pending until host.Step() runs a frame,
 * which is why the tests ask, step and then look. The last two tests cover the wake order of an
 * instantiated template and the scene dump.
 */
#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneDump.h"
#include "engine/platform/Log.h"
#include "tests/support/Probe.h"

using namespace velmoro;

namespace {

// The count is static, so it outlives the objects and carries over between tests; a test that
// reads it has to zero it first.
struct Marker : Behaviour {
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

class Scenes : public ::testing::Test {
protected:
    HeadlessHost host{1};
    void SetUp() override {
        // The position in this list is the build index, and the function beside a name fills that
        // scene when it loads.
        SceneManager::SetBuildOrder({
            {"A", [] { GameObject::Create("a-root")->AddComponent<Marker>(); }},
            {"B", [] { GameObject::Create("b-root"); }},
        });
        Runtime::Get().LoadSceneNow(0);
    }
};

} // namespace

TEST_F(Scenes, LoadTakesEffectAtTheEndOfTheFrameAndEmptiesRefs) {
    Ref<GameObject> a = GameObject::Find("a-root");
    ASSERT_TRUE(a);
    SceneManager::LoadScene("B");
    EXPECT_TRUE(a);   // the rest of the frame still sees the old scene
    // The pending load runs inside this frame. The old scene's objects go, and a Ref to one of
    // them turns false instead of dangling.
    host.Step();
    EXPECT_FALSE(a);
    EXPECT_TRUE(GameObject::Find("b-root"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
}

TEST_F(Scenes, PersistentObjectsSurviveLoads) {
    auto keep = GameObject::Create("keep");
    GameObject::Create("child", keep);
    // Marking the parent is enough: the child is never marked, yet it must come through both loads
    // along with it.
    DontDestroyOnLoad(keep);
    SceneManager::LoadScene(1);
    host.Step();
    SceneManager::LoadScene(0);
    host.Step();
    EXPECT_TRUE(keep);
    EXPECT_TRUE(GameObject::Find("child"));
}

TEST_F(Scenes, SceneLoadedComesAfterAwakeAndBeforeStart) {
    Marker::awakes = 0;
    // No count can be -1, so a callback that never ran fails the check rather than passing for
    // zero awakes.
    int awakesSeen = -1;
    auto c = SceneManager::OnSceneLoaded([&](SceneInfo s, LoadSceneMode) {
        // The count is copied inside the callback, so an Awake that ran after it would leave 0
        // here and fail the test.
        if (s.name == "A") awakesSeen = Marker::awakes;
    });
    SceneManager::LoadScene("A");
    host.Step();
    EXPECT_EQ(awakesSeen, 1);
}

TEST_F(Scenes, AsyncLoadClimbsToPointNineAndWaitsForActivation) {
    auto op = SceneManager::LoadSceneAsync("B");
    ASSERT_TRUE(op);
    // Withholding activation lets progress climb but keeps the finished scene from replacing A;
    // progress then rests at 0.9 until the flag is set again.
    op->allowSceneActivation = false;
    float last = 0;
    for (int i = 0; i < 10; ++i) {
        host.Step();
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "A");
    op->allowSceneActivation = true;
    host.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
}

// A background load that an immediate load takes over ends done and says so; one that finishes
// on its own is not superseded
TEST_F(Scenes, AnImmediateLoadSupersedesABackgroundLoadWhichEndsDoneAndFlagged) {
    auto overtaken = SceneManager::LoadSceneAsync("B");
    ASSERT_TRUE(overtaken);
    overtaken->allowSceneActivation = false;
    host.Step();
    // A is already active, so this reloads it. Finding A afterwards shows that B did not slip in.
    SceneManager::LoadScene("A");
    host.Step();
    EXPECT_TRUE(overtaken->isDone);
    EXPECT_TRUE(overtaken->superseded);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "A");
    host.Step(5);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "A") << "the overtaken load never activates";

    auto finished = SceneManager::LoadSceneAsync("B");
    ASSERT_TRUE(finished);
    // Activation was left at its default here, so the load completes and switches scenes without
    // help.
    host.Step(5);
    EXPECT_TRUE(finished->isDone);
    EXPECT_FALSE(finished->superseded);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
}

TEST_F(Scenes, UnknownSceneIsAnErrorLineAndNoLoad) {
    LogCapture log;
    SceneManager::LoadScene("MergeScene");
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    SceneManager::LoadScene(7);
    host.Step();
    // One error for each refused request: an unknown name, an unknown name loaded asynchronously
    // (which also yields null) and index 7 in a list of two.
    EXPECT_EQ(log.Errors(), 3);
    EXPECT_TRUE(log.Contains("\"MergeScene\" is not in the build order"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "A");
}

TEST_F(Scenes, TemplatesWakeInCreationOrderAfterTheWholeTreeIsRegistered) {
    std::vector<std::string> j;
    bool childFoundDuringAwake = false;
    struct Looker : test::Probe {
        bool* found = nullptr;
        void Awake() override {
            // The base call writes the "Awake" journal entry; without it the order check below
            // would miss the root's first line.
            Probe::Awake();
            *found = bool(GameObject::Find("kid"));
        }
    };
    Prefab prefab{"thing", [&] {
                      auto root = GameObject::Create("thing");
                      // Awake must not run inside this call: found is still null here, and Looker
                      // writes through it. Waking has to wait until the factory has filled in the
                      // fields and built the child.
                      auto l = root->AddComponent<Looker>();
                      l->label = "root";
                      l->journal = &j;
                      l->found = &childFoundDuringAwake;
                      auto kid = GameObject::Create("kid", root);
                      auto p = kid->AddComponent<test::Probe>();
                      p->label = "kid";
                      p->journal = &j;
                      return root;
                  }};
    Resources::Register(prefab);
    auto parent = GameObject::Create("holder");
    auto made = Instantiate(Resources::Load("thing"), &parent->transform());
    ASSERT_TRUE(made);
    EXPECT_TRUE(childFoundDuringAwake);
    // An object gets Awake and OnEnable together before the next one wakes, so the root could find
    // "kid" while the kid itself was still asleep.
    EXPECT_EQ(j, (std::vector<std::string>{"root.Awake", "root.OnEnable", "kid.Awake", "kid.OnEnable"}));
    EXPECT_EQ(made->transform().parent(), &parent->transform());
}

TEST_F(Scenes, DumpListsObjectsComponentsAndChildren) {
    auto root = GameObject::Create("root");
    GameObject::Create("kid", root)->SetActive(false);
    auto dump = DumpScenes();
    const auto& objects = dump["scenes"][1]["objects"];
    // Without this flag a dump that lacked "root" would skip the checks in the loop and pass.
    bool found = false;
    for (auto& o : objects) {
        if (o["name"] != "root") continue;
        found = true;
        // Nothing was added to the object, so its Transform comes from Create and is listed first.
        EXPECT_EQ(o["components"][0]["type"], "Transform");
        EXPECT_EQ(o["children"][0]["name"], "kid");
        EXPECT_EQ(o["children"][0]["activeSelf"], false);
    }
    EXPECT_TRUE(found);
}
