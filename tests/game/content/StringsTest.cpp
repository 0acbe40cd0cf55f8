#include <gtest/gtest.h>

#include "game/content/Strings.h"
#include "game/util/ContentFile.h"
#include "engine/platform/Log.h"

using namespace velmoro;

namespace {

TEST(Strings, TheShippedTableLoadsAndFillsItsPlaceholders) {
    std::string text;
    ASSERT_TRUE(ReadContentFile("strings", ContentPath("strings.json"), text));
    ASSERT_TRUE(LoadStrings(text, "strings.json"));
    EXPECT_EQ(Text("result.continue"), "Continue");
    EXPECT_EQ(Text("hud.stage", 3), "Stage 3");
    EXPECT_EQ(Text("pack.counter", 1), "1 / 3");
}

TEST(Strings, AMissingKeyShowsItselfWithOneErrorLine) {
    LogCapture log;
    EXPECT_EQ(Text("no.such.key"), "no.such.key");
    EXPECT_EQ(Text("no.such.key"), "no.such.key");
    EXPECT_EQ(log.Count("no text for \"no.such.key\""), 1);
}

TEST(Strings, ABrokenTableIsRefusedAndTheOldOneKept) {
    ASSERT_TRUE(LoadStrings(R"({"strings": {"a": "first"}})", "good.json"));
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {Case{"[1]", "good"}, Case{R"({"strings": 3})", "strings: must be an object"},
                          Case{R"({"strings": {"a": 5}})", "strings.a: must be text"},
                          Case{R"({"strings": {}, "extra": 1})", "extra"}}) {
        LogCapture log;
        EXPECT_FALSE(LoadStrings(c.text, "bad.json")) << c.text;
        EXPECT_TRUE(log.Contains("bad.json")) << c.text;
        EXPECT_EQ(Text("a"), "first") << c.text;
    }
}

} // namespace
