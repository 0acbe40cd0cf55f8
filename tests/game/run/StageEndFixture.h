#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/sdk/SimulatedAds.h"
#include "engine/ui/Button.h"
#include "game/ads/ADMob.h"
#include "game/ads/AdSettingsLoader.h"
#include "game/ads/LoadFailedPanel.h"
#include "game/content/TrackContent.h"
#include "game/rewards/ADActionManager.h"
#include "game/run/EndingUI.h"
#include "game/run/Final.h"
#include "tests/game/run/RunSceneFixture.h"

namespace velmoro::test {

// The run scene as the game builds it, taken to its end: the runner is put just before the finish
// line of its track, and the screens after it are driven through their buttons. With StartAds the
// ad service (on the simulated network) and the reward router survive the loads as the boot scene
// would leave them.
class StageEndTest : public RunSceneTest {
protected:
    // network: the --ads text, e.g. "fill=1,latency=0.1,viewer=close"
    void StartAds(const char* network) {
        auto settings = AdSettingsLoader::Load();
        ASSERT_TRUE(settings);
        std::string error;
        auto flags = ParseAdsSettings(network, &error);
        ASSERT_TRUE(flags) << error;
        sim = std::make_shared<SimulatedAds>(*flags);
        RegisterLoadFailedPrefab();
        Runtime::Get().BeginBuild();
        ads = GameObject::Create("ADMob")->AddComponent<ADMob>();
        ads->ApplySettings(*settings);
        ads->sdk = sim;
        router = CreateAdActionManager();
        Runtime::Get().EndBuild();
        host.Step();
        if (flags->fill > 0) {
            ASSERT_TRUE(host.RunUntil([&] { return ads->IsRewardedAdReady(); }, 600));
        }
    }

    // The distance of the finish line on track `index` (the stage's track is StageNum % 5)
    static float FinishOf(int index) {
        std::vector<TrackContent> tracks;
        EXPECT_TRUE(LoadTracks(DefaultTracksDir(), tracks));
        return tracks.at(static_cast<size_t>(index) % tracks.size()).finish;
    }

    Ref<Final> FinishLine() const { return gm->CurrentMap->GetComponentInChildren<Final>(); }

    // Puts the runner 10 units before the finish line and runs until it crosses it
    void ReachFinish() {
        auto& follower = *gm->player->follower;
        ASSERT_TRUE(host.RunUntil([&] { return bool(follower.spline); }, 10));
        follower.SetDistance(FinishOf(gm->StageNum) - 10.0f);
        ASSERT_TRUE(host.RunUntil([&] { return FinishLine()->finished(); }, 60));
    }

    // The finish and the 3 s before the result panel
    void ReachResult() {
        ReachFinish();
        host.Advance(3.05);
    }

    Ref<EndingUI> Ending(const Ref<GameObject>& panel) const { return panel->GetComponent<EndingUI>(); }

    // Presses the active button of that name, as a tap would; false when there is none
    bool Press(const std::string& name) {
        auto go = GameObject::Find(name);
        auto button = go ? go->GetComponent<Button>() : Ref<Button>{};
        if (!button || !button->IsInteractable()) return false;
        button->Press();
        return true;
    }
    bool Shown(const std::string& name) const { return bool(GameObject::Find(name)); }

    std::shared_ptr<SimulatedAds> sim;
    Ref<ADMob> ads;
    Ref<ADActionManager> router;
};

} // namespace velmoro::test
