#include <memory>

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/sdk/ConsentSimulated.h"
#include "engine/sdk/SimulatedAds.h"
#include "game/launch/Launch.h"
#include "tests/support/TempStore.h"

namespace velmoro::test {
namespace {

// The game as `velmoro --consent required --ads latency=0` starts it, with someone at the window
// who has not yet answered the consent form: the ad network, quick enough to answer before the
// form is up, hears nothing until they do
TEST(ConsentGate, NoAdIsRequestedUntilTheConsentFormIsAnswered) {
    TempStore temp;
    HeadlessHost host{1};
    LogCapture log;
    game::LaunchOptions options;
    options.consent = "required";
    options.ads = "fill=1,latency=0";
    ASSERT_TRUE(game::Setup(options));
    auto consent = std::dynamic_pointer_cast<SimulatedConsent>(ConsentSdk::Get());
    ASSERT_TRUE(consent);
    consent->SetInteractive(true);   // the form waits for a button
    ASSERT_TRUE(Runtime::Get().LoadSceneNow(0));

    host.Advance(10.0);
    ASSERT_TRUE(consent->form().showing);
    ASSERT_TRUE(game::AdNetwork());
    EXPECT_EQ(game::AdNetwork()->stats().loads, 0);

    consent->Answer(true);
    host.Advance(2.0);
    EXPECT_FALSE(consent->form().showing);
    EXPECT_GT(game::AdNetwork()->stats().loads, 0);
}

} // namespace
} // namespace velmoro::test
