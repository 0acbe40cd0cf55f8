/*
 * Exercises five small helpers: number and duration formatting, runaway loop detection, the colour
 * table, change notification and cached coroutine waits. The formatting tests run tables of input
 * and expected text, while the others call the helpers directly, with a headless host for random
 * colours and game time. The loop detector and the wait cache keep state between calls, so their
 * tests reset it or measure against its size at the start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <set>
#include <string>
#include <thread>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/time/Time.h"
#include "game/util/ColorLibrary.h"
#include "game/util/InfiniteLoopDetector.h"
#include "game/util/NumberFormatter.h"
#include "game/util/ObservableProperty.h"
#include "game/util/YieldInstructionCache.h"

using namespace velmoro;
using namespace std::chrono_literals;

// Rounding is to the nearest tenth with ties going up: 1250 / 1000 = 1.25 gives 1.3K, and 999949
// gives 999.9K. Q is the last suffix, so 1.2e18 stays 1200.0Q. Negative numbers get no suffix, and
// -0.2 prints as 0 without a sign.
TEST(NumberFormatter, BigNumbersGetOneDecimalAndTheirSuffix) {
    struct Case {
        double number;
        const char* text;
    } cases[] = {
        {0, "0"},          {999, "999"},        {999.4, "999"},     {1000, "1.0K"},
        {1500, "1.5K"},    {1250, "1.3K"},      {999949, "999.9K"}, {1e6, "1.0M"},
        {2.34e9, "2.3B"},  {7.77e12, "7.8T"},   {2.5e15, "2.5Q"},   {1.2e18, "1200.0Q"},
        {-1500, "-1500"},  {-0.2, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberFormatter::FormatNumber(c.number), c.text) << c.number;
}

// Fractions and smaller units are cut off, not rounded: 59.9s stays 59s, and 61min + 5s = 3665s
// gives 1h1m. Hours are the largest unit, so 26h is not split into a day.
TEST(NumberFormatter, DurationsShowTheirTwoLargestUnits) {
    struct Case {
        std::chrono::duration<double> span;
        const char* text;
    } cases[] = {
        {0s, "0s"},       {59s, "59s"},      {59.9s, "59s"},    {60s, "1m0s"},
        {125s, "2m5s"},   {3599s, "59m59s"}, {3600s, "1h0m"},   {61min + 5s, "1h1m"},
        {26h + 7min, "26h7m"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberFormatter::FormatTimeSpan(c.span), c.text) << c.span.count();
}

TEST(InfiniteLoopDetector, ThrowsOnlyAfterMoreThanTheLimitOfCallsInARowFromOnePoint) {
    InfiniteLoopDetector::Reset();
    // These kLimit + 1 calls must all pass; the next one, number kLimit + 2, is the first to
    // throw.
    for (int i = 0; i < InfiniteLoopDetector::kLimit + 1; ++i) InfiniteLoopDetector::Run("Spin", "Loop.cpp", 7);
    try {
        InfiniteLoopDetector::Run("Spin", "Loop.cpp", 7);
        FAIL() << "the call after the limit must throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Infinite Loop Detected: \nLoop.cpp7 : Spin()\n\n");
    }

    // A call from anywhere else starts the count again
    InfiniteLoopDetector::Reset();
    for (int i = 0; i < 3 * InfiniteLoopDetector::kLimit; ++i)
        InfiniteLoopDetector::Run("Spin", "Loop.cpp", i % 2 ? 7 : 8);
    InfiniteLoopDetector::Reset();
}

TEST(ColorLibrary, DictionaryHoldsTheWebColoursInAlphabeticalOrder) {
    auto& d = ColorLibrary::ColorDictionary();
    ASSERT_EQ(d.size(), 140u);
    EXPECT_STREQ(ColorLibrary::GetNameAt(0), "AliceBlue");
    EXPECT_STREQ(ColorLibrary::GetNameAt(139), "YellowGreen");
    auto lower = [](std::string s) {
        // std::tolower is undefined for negative values other than EOF, which a plain char may
        // hold, hence the cast to unsigned char.
        for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    std::set<std::string> names;
    for (int i = 0; i < 140; ++i) {
        names.insert(ColorLibrary::GetNameAt(i));
        if (i > 0) {
            EXPECT_LT(lower(ColorLibrary::GetNameAt(i - 1)), lower(ColorLibrary::GetNameAt(i))) << i;
        }
        EXPECT_EQ(d.at(i).a, 1.0f);
    }
    EXPECT_EQ(names.size(), 140u);
    EXPECT_FALSE(names.count("ReredYellow") || names.count("BestRed"));
}

TEST(ColorLibrary, ColoursHaveTheirStandardValuesAndOutOfRangeIsWhite) {
    auto rgb = [](Color c) {
        // Rounding instead of truncating keeps a channel such as 196 / 255 from coming back as 195
        // through float error.
        return std::vector<long>{std::lround(c.r * 255), std::lround(c.g * 255), std::lround(c.b * 255)};
    };
    using V = std::vector<long>;
    EXPECT_EQ(rgb(ColorLibrary::ReredYellow), (V{255, 196, 0}));
    EXPECT_EQ(rgb(ColorLibrary::BestRed), (V{255, 24, 0}));
    EXPECT_EQ(rgb(ColorLibrary::LightGoldenodYellow), (V{250, 250, 210}));
    EXPECT_EQ(rgb(ColorLibrary::PaleVioletred), (V{219, 112, 147}));
    EXPECT_EQ(rgb(ColorLibrary::GetColorAt(12)), (V{222, 184, 135}));   // Burlywood
    EXPECT_EQ(rgb(ColorLibrary::GetColorAt(139)), (V{154, 205, 50}));   // YellowGreen
    EXPECT_EQ(ColorLibrary::GetColorAt(140), Color::white());
    EXPECT_EQ(ColorLibrary::GetColorAt(-1), Color::white());

    HeadlessHost host(3);
    auto& d = ColorLibrary::ColorDictionary();
    for (int i = 0; i < 200; ++i) {
        Color c = ColorLibrary::RandomColor();
        EXPECT_TRUE(std::any_of(d.begin(), d.end(), [&](auto& kv) { return kv.second == c; }));
    }
}

TEST(ObservableProperty, RaisesOnceForEachRealChangeAndNeverForTheSameValue) {
    ObservableProperty<std::string> name("ann");
    int raised = 0;
    auto token = name.OnValueChanged.Add([&] { ++raised; });
    name.SetValue("ann");
    EXPECT_EQ(raised, 0);
    name.SetValue("bea");
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(name.Value(), "bea");
    name.OnValueChanged.Remove(token);
    name.SetValue("cy");
    EXPECT_EQ(raised, 1);
}

TEST(ObservableProperty, HandlersMayBeAddedAndRemovedFromManyThreadsAtOnce) {
    ObservableProperty<int> value(0);
    std::atomic<int> raised{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                auto token = value.OnValueChanged.Add([&] { ++raised; });
                value.OnValueChanged.Remove(token);
            }
            value.OnValueChanged.Add([&] { ++raised; });
        });
    for (int i = 1; i <= 100; ++i) value.SetValue(i);   // raising while the others add and remove
    for (auto& t : threads) t.join();
    EXPECT_EQ(value.OnValueChanged.size(), 4u);
    // How many raises landed during the race depends on timing, so the count restarts; one more
    // change must then reach the single handler each of the four threads left behind.
    raised = 0;
    value.SetValue(-1);
    EXPECT_EQ(raised, 4);
}

namespace {
struct Waiter : Behaviour {
    std::vector<double> woke;
    Routine Twice(float seconds) {
        co_await YieldInstructionCache::WaitForSeconds(seconds);
        woke.push_back(Time::time());
        // Awaits the same length again, so a shared wait that kept its progress from the first
        // time would wake too early.
        co_await YieldInstructionCache::WaitForSeconds(seconds);
        woke.push_back(Time::time());
        co_await YieldInstructionCache::WaitForEndOfFrame;
        co_await YieldInstructionCache::WaitForFixedUpdate;
        // Marks that the coroutine got past both frame waits; -1 cannot be mistaken for a game
        // time.
        woke.push_back(-1);
    }
};
} // namespace

TEST(YieldInstructionCache, OneSharedWaitPerLengthThatWaitsInGameTime) {
    // The cache lives for the whole process: use a length no earlier test (or repeat) asked for
    const size_t before = YieldInstructionCache::CachedWaits();
    const float fresh = 1000.0f + static_cast<float>(before);
    auto& a = YieldInstructionCache::WaitForSeconds(fresh);
    EXPECT_EQ(YieldInstructionCache::CachedWaits(), before + 1);
    EXPECT_EQ(&YieldInstructionCache::WaitForSeconds(fresh), &a);
    EXPECT_EQ(YieldInstructionCache::CachedWaits(), before + 1);
    EXPECT_NE(&YieldInstructionCache::WaitForSeconds(fresh + 0.5f), &a);
    // A NaN length finds its one entry instead of adding one per request
    YieldInstructionCache::WaitForSeconds(std::nanf(""));
    // NaN never equals itself, so a plain equality lookup would miss it. The size is taken after
    // the first request because an earlier run may have added the entry already.
    const size_t withNaN = YieldInstructionCache::CachedWaits();
    YieldInstructionCache::WaitForSeconds(std::nanf(""));
    EXPECT_EQ(YieldInstructionCache::CachedWaits(), withNaN);

    HeadlessHost host(1);
    auto w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Twice(0.5f));
    host.Advance(0.4);
    Time::SetTimeScale(0);
    host.Advance(2);   // game time stands still
    EXPECT_TRUE(w->woke.empty());
    Time::SetTimeScale(1);
    // With 0.4 s gone, the first wait has 0.1 s left; this advance takes game time to about 1.4,
    // past both wakes at 0.5 and 1.0.
    host.Advance(1.0);
    ASSERT_EQ(w->woke.size(), 3u);
    EXPECT_NEAR(w->woke[0], 0.5, 1.0 / 60);
    EXPECT_NEAR(w->woke[1], 1.0, 1.0 / 60);
}
