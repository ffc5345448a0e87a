#include <gtest/gtest.h>

#include "app/Options.h"

TEST(Options, FlagsAndErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // part of the expected error, empty for success
    };
    const Case cases[] = {
        {{"--frames", "30"}, ""},
        {{"--frames"}, "needs a value"},
        {{"--frames", "-3"}, "whole number"},
        {{"--frames", "3x"}, "whole number"},
        {{"--device", "toaster"}, "unknown device profile"},
        {{"--screen", "1080"}, "WIDTHxHEIGHT"},
        {{"--region", "USA"}, "two-letter"},
        {{"--bogus"}, "unknown option"},
        {{"--launch-notification", "x"}, "reminder id"},
        {{"--launch-notification", "3", "--notifications"}, ""},
        {{"--profile", "analytics"}, "KIND=FILE"},
    };
    for (const Case& c : cases) {
        app::ParseResult r = app::ParseOptions(c.args);
        if (c.error.empty())
            EXPECT_TRUE(r.error.empty()) << r.error;
        else
            EXPECT_NE(r.error.find(c.error), std::string::npos) << "got: " << r.error;
    }
}

TEST(Options, DeviceFlagsRefineTheNamedProfileInAnyOrder) {
    app::ParseResult r = app::ParseOptions({"--region", "de", "--device", "iphone-x", "--screen", "720x1560"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.options.device.model, "iPhone10,3");
    EXPECT_EQ(r.options.device.region, "DE");
    EXPECT_EQ(r.options.device.screenWidth, 720);
    EXPECT_EQ(r.options.device.screenHeight, 1560);
}

TEST(Options, SubcommandTakesTheRest) {
    app::ParseResult r = app::ParseOptions({"ads", "--country", "US"});
    EXPECT_EQ(r.options.command, "ads");
    EXPECT_EQ(r.options.commandArgs, (std::vector<std::string>{"--country", "US"}));
}
