#pragma once
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/time/Time.h"
#include "game/ads/ADMob.h"
#include "game/ads/AdSettingsLoader.h"
#include "game/ads/LoadFailedPanel.h"

namespace velmoro::test {

// Runs a step inside a frame's Update (where game code calls the ad service) and notes the frames
// in which the app paused and resumed
struct FrameDriver : Behaviour {
    std::function<void()> once;
    int64_t lastResumeFrame = -1;
    int pauses = 0, resumes = 0, updates = 0;
    void Update() override {
        ++updates;
        if (auto f = std::move(once)) {
            once = nullptr;
            f();
        }
    }
    void OnApplicationPause(bool paused) override {
        if (paused) {
            ++pauses;
        } else {
            ++resumes;
            lastResumeFrame = Time::frameCount();
        }
    }
};

// The ad service on the simulated network, built the way a scene builds it (scene data first,
// then Awake), with the identifiers of the repository's content/settings.json
class AdServiceTest : public ::testing::Test {
protected:
    HeadlessHost host{21};
    LogCapture log;
    AdSettings settings;
    std::shared_ptr<SimulatedAds> sim;
    Ref<ADMob> ads;
    Ref<FrameDriver> driver;

    void SetUp() override {
        auto loaded = AdSettingsLoader::Load();
        ASSERT_TRUE(loaded);
        settings = *loaded;
        RegisterLoadFailedPrefab();
    }

    void Create(const char* network, const std::function<void(ADMob&)>& sceneData = {}) {
        std::string error;
        auto flags = ParseAdsSettings(network, &error);
        ASSERT_TRUE(flags) << error;
        sim = std::make_shared<SimulatedAds>(*flags);
        auto driverObject = GameObject::Create("driver");
        DontDestroyOnLoad(driverObject);
        driver = driverObject->AddComponent<FrameDriver>();
        Runtime::Get().BeginBuild();
        auto go = GameObject::Create("ADMob");
        ads = go->AddComponent<ADMob>();
        ads->ApplySettings(settings);
        ads->sdk = sim;
        if (sceneData) sceneData(*ads);
        Runtime::Get().EndBuild();
    }

    // Frames until every full-screen format the first frame asks for is loaded
    bool UntilReady(int maxFrames = 600) {
        return host.RunUntil([&] { return ads->IsRewardedAdReady() && ads->IsAppOpenAdReady() && !ads->isInterstitialLoading(); },
                             maxFrames);
    }

    void InFrame(std::function<void()> step) {
        driver->once = std::move(step);
        host.Step();
    }

    // Until the app is back from a full-screen ad (the first frame after the return has run)
    bool UntilResumed(int maxTicks = 60 * 30) {
        return host.RunUntil([] { return !Runtime::Get().paused(); }, maxTicks);
    }

    int Requests(const std::string& unit) const {
        int n = 0;
        for (auto& u : sim->requestedUnits()) n += u == unit;
        return n;
    }
};

} // namespace velmoro::test
