/*
 * Checks that a log capture receives lines of every level, whatever is echoed to stderr.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"

TEST(Log, CaptureSeesEveryLevelWhileAttached) {
    engine::LogCapture capture;
    engine::Log::SetEchoToStderr(false);
    engine::Log::Info("one");
    engine::Log::Warning("two");
    engine::Log::Error("three");
    engine::Log::SetEchoToStderr(true);
    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_TRUE(capture.Contains("two", engine::LogLevel::Warning));
    EXPECT_FALSE(capture.Contains("two", engine::LogLevel::Error));
}

TEST(Log, LinesBelowTheEchoLevelStayOffTheTerminalButReachCaptures) {
    engine::LogCapture capture;
    // The threshold is static, so it is set back to Info once the echoed text has been collected.
    engine::Log::SetEchoLevel(engine::LogLevel::Warning);
    testing::internal::CaptureStderr();
    engine::Log::Info("quiet");
    engine::Log::Warning("loud");
    const std::string echoed = testing::internal::GetCapturedStderr();
    engine::Log::SetEchoLevel(engine::LogLevel::Info);
    // Comparing the whole text shows both that "quiet" was held back and how an echoed line is
    // laid out.
    EXPECT_EQ(echoed, "warning: loud\n");
    EXPECT_TRUE(capture.Contains("quiet", engine::LogLevel::Info));
}
