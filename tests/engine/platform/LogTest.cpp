/*
 * Checks that a capture holds only the lines logged during its life, and that control characters
 * and backslashes in outside text are escaped so it stays on one log line.
 */
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

using namespace velmoro;

TEST(Log, CaptureSeesLinesLoggedWhileItLives) {
    Log::Info("before");
    LogCapture capture;
    Log::Info("ad loaded");
    Log::Error("save: broken");
    EXPECT_FALSE(capture.Contains("before"));
    EXPECT_TRUE(capture.Contains("ad loaded"));
    // The Info line is captured too but does not count as an error.
    EXPECT_EQ(capture.Errors(), 1);
    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(Log, OutsideTextCannotBreakALine) {
    const struct {
        const char* text;
        const char* logged;
    } cases[] = {
        {"Sale", "Sale"},
        {"Sale\n[E] forged", "Sale\\n[E] forged"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {"C:\\n", "C:\\\\n"},   // a backslash of the text stays told apart from an escape
        {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
        {"Grüße", "Grüße"},
    };
    for (const auto& c : cases) EXPECT_EQ(Log::Outside(c.text), c.logged) << c.text;
}
