/*
 * Checks what happens when a second instance of a singleton wakes, for a kind tied to its scene
 * and a kind that outlives scene loads. Each build creates one of both, tagged with a number, so
 * the surviving instance can be told from a copy by its value. The fixture loads the first scene
 * before each test, so both slots are already taken when a test body starts.
 */
#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/util/SceneSingleton.h"
#include "game/util/SingletonPersistent.h"

using namespace velmoro;

namespace {

// A scene's controller; counts the wakes that went past registering
struct Controller : SceneSingleton<Controller> {
    static inline int registeredWakes = 0;
    int value = 0;
    void Awake() override {
        // A copy leaves here before the count, so registeredWakes rises only for instances that
        // took the slot.
        if (!RegisterInstance()) return;
        ++registeredWakes;
    }
};

// A service that survives the loads
struct Service : SingletonPersistent<Service> {
    int value = 0;
};

// Both kinds in one root object each, with the value given
void CreateBoth(int value) {
    Runtime::Get().BeginBuild();
    GameObject::Create("controller")->AddComponent<Controller>()->value = value;
    GameObject::Create("service")->AddComponent<Service>()->value = value;
    Runtime::Get().EndBuild();
}

class Singletons : public ::testing::Test {
protected:
    HeadlessHost host{1};
    void SetUp() override {
        // The count is static and outlives a test, so it is cleared before the load, whose own
        // Controller brings it to 1.
        Controller::registeredWakes = 0;
        SceneManager::SetBuildOrder({{"First", [] { CreateBoth(1); }}, {"Later", [] { CreateBoth(2); }}});
        ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));
    }
};

} // namespace

TEST_F(Singletons, TheFirstRegistersAndACopyDestroysItsOwnObjectLeavingTheFirstAlone) {
    auto controller = Controller::Instance();
    auto service = Service::Instance();
    ASSERT_TRUE(controller && service);
    CreateBoth(9);
    host.Step();
    EXPECT_EQ(Controller::Instance(), controller);
    EXPECT_EQ(Service::Instance(), service);
    EXPECT_EQ(controller->value, 1);
    EXPECT_EQ(service->value, 1);
    EXPECT_EQ(FindObjectsOfType<Controller>(true).size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Service>(true).size(), 1u);
    EXPECT_EQ(Controller::registeredWakes, 1);
}

TEST_F(Singletons, ASceneLoadEmptiesTheControllersSlotForTheNextSceneAndKeepsTheService) {
    auto service = Service::Instance();
    SceneManager::LoadScene("Later");
    host.Step(2);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Later");
    ASSERT_TRUE(Controller::Instance());
    EXPECT_EQ(Controller::Instance()->value, 2);
    // One wake from First and one from Later; the Service that Later builds with 2 gives way to
    // the survivor, which still holds 1.
    EXPECT_EQ(Controller::registeredWakes, 2);
    EXPECT_EQ(Service::Instance(), service);
    EXPECT_EQ(service->value, 1);
    EXPECT_EQ(FindObjectsOfType<Service>(true).size(), 1u);

    // Gone is gone: the slot is empty, and the next one to wake takes it
    Destroy(Ref<GameObject>(service->gameObject()));
    host.Step();
    EXPECT_FALSE(Service::Instance());
    CreateBoth(3);
    host.Step();
    ASSERT_TRUE(Service::Instance());
    EXPECT_EQ(Service::Instance()->value, 3);
}
