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
    EXPECT_EQ(capture.Errors(), 1);
    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
}
