#include <gtest/gtest.h>

#include "platform/core/Log.hpp"

namespace mirello {

TEST(Log, CaptureSeesEveryLevelAndDetachesWhenDone) {
    Log::SetConsoleEnabled(false);
    {
        LogCapture capture;
        Log::Debug("quiet line");
        Log::Warning("odd line");
        Log::Error("AudioManageris nothing");
        EXPECT_TRUE(capture.Contains("quiet", LogLevel::Debug));
        EXPECT_TRUE(capture.Contains("odd", LogLevel::Warning));
        EXPECT_FALSE(capture.Contains("odd", LogLevel::Error));
        EXPECT_EQ(capture.lines().size(), 3u);
    }
    LogCapture later;
    Log::Error("after");
    EXPECT_EQ(later.lines().size(), 1u);
    Log::SetConsoleEnabled(true);
}

}  // namespace mirello
