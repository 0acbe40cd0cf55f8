#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "game/ads/RewardedAd.h"

using namespace velmoro;
using namespace velmoro::test;

TEST_F(AdServiceTest, SeeingARewardedAdThroughRunsExactlyOneOfRewardAndNoReward) {
    struct Case {
        const char* what;
        const char* network;   // nullptr: no ad service at all
        bool withReward;       // false: nothing to pay out
        int rewards, noRewards;
        bool noRewardAtOnce;   // inside the call, before any frame of the ad
    };
    const Case cases[] = {
        {"watched to the end", "latency=0,duration=1", true, 1, 0, false},
        {"closed early", "latency=0,duration=2,viewer=close", true, 0, 1, false},
        {"none ready", "fill=0", true, 0, 1, true},
        {"nothing to pay out", "latency=0,duration=1", false, 0, 1, true},
        {"no ad service", nullptr, true, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime::Get().Reset();
        Create(c.network ? c.network : "latency=0");
        if (!c.network) {
            Destroy(Ref<GameObject>(ads->gameObject()));
            host.Step();
        } else if (std::string(c.network) != "fill=0") {
            ASSERT_TRUE(UntilReady());
        } else {
            host.Step(30);
        }

        int rewards = 0, noRewards = 0;
        bool inCall = false, noRewardInCall = false;
        ADMob::ADCompleteDelegate onReward;
        if (c.withReward) onReward = [&] { ++rewards; };
        InFrame([&] {
            inCall = true;
            SeeRewardedAdThrough(onReward, [&] {
                ++noRewards;
                noRewardInCall = inCall;
            });
            inCall = false;
        });
        EXPECT_EQ(noRewardInCall, c.noRewardAtOnce);
        // Long enough for the app to be back and the reward to have had its frames
        ASSERT_TRUE(UntilResumed());
        host.Advance(2);
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(noRewards, c.noRewards);
    }
}
