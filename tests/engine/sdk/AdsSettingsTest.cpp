/*
 * Checks how comma-separated name=value text becomes the settings of the simulated ads. Accepted
 * text yields settings in which unnamed fields keep their defaults; refused text yields no value
 * and an error that tells the cause.
 */
#include <gtest/gtest.h>

#include "engine/sdk/AdsSettings.h"

using namespace velmoro;

TEST(AdsSettings, FlagTextSetsEachSettingAndKeepsTheRestAtDefaults) {
    // The blank after the first comma is deliberate: spaces around a setting are allowed.
    auto s = ParseAdsSettings("fill=0.25, latency=0,fail-open=1,duration=2.5,viewer=random");
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->fill, 0.25f);
    EXPECT_FLOAT_EQ(s->latency, 0.0f);
    EXPECT_FLOAT_EQ(s->failOpen, 1.0f);
    EXPECT_FLOAT_EQ(s->DurationOf(AdFormat::Rewarded), 2.5f);
    EXPECT_EQ(s->viewer, AdViewer::Random);

    auto partial = ParseAdsSettings("viewer=close");
    ASSERT_TRUE(partial);
    // Compared with a default-constructed object, so the test still holds when the default
    // changes.
    EXPECT_FLOAT_EQ(partial->fill, AdsSettings{}.fill);
    EXPECT_EQ(partial->viewer, AdViewer::Close);
    EXPECT_TRUE(ParseAdsSettings(""));
}

TEST(AdsSettings, DefaultDurationsArePerFormat) {
    // With no duration given, the format decides; a given one, like the 2.5 above, replaces it.
    AdsSettings s;
    EXPECT_FLOAT_EQ(s.DurationOf(AdFormat::AppOpen), 5.0f);
    EXPECT_FLOAT_EQ(s.DurationOf(AdFormat::Interstitial), 5.0f);
    EXPECT_FLOAT_EQ(s.DurationOf(AdFormat::Rewarded), 15.0f);
    EXPECT_FLOAT_EQ(s.DurationOf(AdFormat::RewardedInterstitial), 15.0f);
}

TEST(AdsSettings, BadInputIsRefusedWithAnErrorNamingTheSetting) {
    struct Case {
        const char* text;
        // Matched as a part of the message, so the words around it are free to change.
        const char* errorHas;
    } cases[] = {
        {"fill=1.5", "fill must be between 0 and 1"},
        {"fail-open=-0.1", "fail-open must be between 0 and 1"},
        {"latency=-1", "latency must be 0 or more"},
        {"duration=soon", "duration must be a number, got \"soon\""},
        {"fill=0.5x", "fill must be a number"},
        {"fill=", "fill must be a number"},
        {"viewer=skip", "viewer must be watch, close or random"},
        {"colour=red", "unknown setting \"colour\""},
        {"fill", "has no value"},
        {"fill=1,,viewer=watch", "empty setting"},
        {"fill=1,", "empty setting"},
        {"fill=1,fill=0", "given twice"},
        {"latency=inf", "latency must be a number"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left from the one before cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(ParseAdsSettings(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << c.text << " gave: " << error;
    }
}
