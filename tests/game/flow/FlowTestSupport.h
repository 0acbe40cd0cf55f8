#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/time/Time.h"
#include "game/ads/ADMob.h"
#include "game/ads/AdSettingsLoader.h"

namespace velmoro::test {

// Runs `late` in every frame's LateUpdate, after the frame's routines: what a frame left behind,
// read before the end of the frame carries out a scene load
struct LateProbe : Behaviour {
    std::function<void()> late;
    void LateUpdate() override {
        if (late) late();
    }
};

inline Ref<LateProbe> SurvivingProbe() {
    auto go = GameObject::Create("probe");
    DontDestroyOnLoad(go);
    return go->AddComponent<LateProbe>();
}

// The scenes that arrive, with the frame and real time of their arrival
struct Arrival {
    std::string name;
    int64_t frame;
    double realtime;
};

class SceneArrivals {
  public:
    SceneArrivals()
        : connection_(SceneManager::OnSceneLoaded([this](SceneInfo scene, LoadSceneMode) {
              list.push_back({scene.name, Time::frameCount(), Time::realtimeSinceStartup()});
          })) {}
    bool Has(const std::string& name) const {
        for (auto& a : list)
            if (a.name == name) return true;
        return false;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto& a : list)
            names.push_back(a.name);
        return names;
    }
    std::vector<Arrival> list;

  private:
    Connection connection_;
};

// The ad service on the simulated network, created as a scene creates it, with the identifiers of
// the repository's content/settings.json. Must be called inside a scene build or before frames.
inline Ref<ADMob> CreateAdService(const char* network, std::shared_ptr<SimulatedAds>& sim) {
    std::string error;
    auto flags = ParseAdsSettings(network, &error);
    EXPECT_TRUE(flags) << error;
    auto settings = AdSettingsLoader::Load();
    EXPECT_TRUE(settings);
    sim = std::make_shared<SimulatedAds>(flags ? *flags : AdsSettings{});
    Runtime::Get().BeginBuild();
    auto ads = GameObject::Create("ADMob")->AddComponent<ADMob>();
    if (settings) ads->ApplySettings(*settings);
    ads->sdk = sim;
    Runtime::Get().EndBuild();
    return ads;
}

} // namespace velmoro::test
