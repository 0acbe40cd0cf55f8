/*
 * Checks the loader of the ad settings from both ends: the settings file the game ships with must
 * load without an error, and faulty text must be refused with a log line that says where the fault
 * is. Loading yields an optional-like result, so a refusal shows as an empty value and the reason
 * is found only in the captured log.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Log.h"
#include "game/ads/AdSettingsLoader.h"

using namespace velmoro;

TEST(AdSettingsLoader, TheGamesSettingsFileGivesEveryFormatBothUnitsAndTestAdsByDefault) {
    LogCapture log;
    auto s = AdSettingsLoader::Load();
    // Stops the test here on a failed load, since the lines below dereference the result.
    ASSERT_TRUE(s);
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_TRUE(s->isTestAD);
    // At most one interstitial a minute, the minute counted again after every full-screen ad
    EXPECT_FLOAT_EQ(s->interstitialTimer, 60.0f);
    EXPECT_TRUE(s->ResetOnADShowed);
    // The rewarded interstitial is left out because its two units are equal and would fail the
    // inequality check.
    for (const AdUnitIds* ids : {&s->banner, &s->appOpen, &s->interstitial, &s->rewarded}) {
        EXPECT_FALSE(ids->production.empty());
        EXPECT_FALSE(ids->test.empty());
        EXPECT_NE(ids->production, ids->test);
    }
    // The rewarded interstitial's own setting is its test unit
    EXPECT_EQ(s->rewardedInterstitial.production, s->rewardedInterstitial.test);
}

TEST(AdSettingsLoader, ABadFileIsRefusedWithALineNamingTheFileTheFieldAndTheProblem) {
    // A complete, valid units member without outer braces, so a case can splice it in and have its
    // one fault elsewhere.
    const std::string units = R"("units": {
        "banner": {"production": "p/b", "test": "t/b"}, "appOpen": {"production": "p/a", "test": "t/a"},
        "interstitial": {"production": "p/i", "test": "t/i"}, "rewarded": {"production": "p/r", "test": "t/r"},
        "rewardedInterstitial": {"production": "t/ri", "test": "t/ri"}})";
    struct Case {
        std::string text;
        const char* line;
    } cases[] = {
        {"{\"ads\": {" + units + "}}", nullptr},
        {"{\"ads\": {", "(file): not valid JSON"},
        {"{}", "ads: missing"},
        {"{\"ads\": {}}", "ads.units: missing"},
        {"{\"ads\": {\"isTestAD\": \"yes\", " + units + "}}", "ads.isTestAD: must be true or false"},
        {"{\"ads\": {\"interstitialTimer\": -5, " + units + "}}", "ads.interstitialTimer: must be a number of seconds"},
        {"{\"ads\": {\"isTestAd\": false, " + units + "}}", "ads.isTestAd: unknown field"},
        {R"({"ads": {"units": {"appOpen": {"production": "p", "test": "t"}, "interstitial": {"production": "p", "test": "t"},
            "rewarded": {"production": "p", "test": "t"}, "rewardedInterstitial": {"production": "p", "test": "t"}}}})",
         "ads.units.banner: missing"},
        {R"({"ads": {"units": {"banner": {"production": "p", "test": ""}, "appOpen": {"production": "p", "test": "t"},
            "interstitial": {"production": "p"}, "rewarded": {"production": "p", "test": "t"},
            "rewardedInterstitial": {"production": "p", "test": "t"}}}})",
         "ads.units.banner.test: must be a non-empty string"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto s = AdSettingsLoader::Parse(c.text, "content/test-settings.json");
        // A null line marks text that must be accepted; the continue also keeps the null pointer
        // out of the string concatenation below.
        if (!c.line) {
            EXPECT_TRUE(s) << c.text;
            EXPECT_EQ(log.Errors(), 0);
            continue;
        }
        EXPECT_FALSE(s) << c.text;
        EXPECT_TRUE(log.Contains(std::string("settings: content/test-settings.json: ") + c.line)) << c.text;
    }

    // Every problem of a file is reported, not only the first
    LogCapture log;
    // Case 8 has two faults, an empty banner test unit and an interstitial without one; the loop
    // looked for the first. The index is positional, so a case inserted before it shifts it.
    EXPECT_FALSE(AdSettingsLoader::Parse(cases[8].text, "s.json"));
    EXPECT_TRUE(log.Contains("s.json: ads.units.interstitial.test: missing"));

    EXPECT_FALSE(AdSettingsLoader::Load("/nonexistent/settings.json"));
    EXPECT_TRUE(log.Contains("settings: /nonexistent/settings.json: cannot open the file"));
}
