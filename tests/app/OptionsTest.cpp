/*
 * Checks how app::ParseOptions turns an argument list into options, an error, or text to print, by
 * calling it directly rather than starting the program. Lines that should parse are flattened to
 * one string by Describe and compared whole, so an option that sets something extra fails as
 * surely as one that sets nothing. Lines that should be refused are compared by their exact
 * message and must also bring some help text. The remaining tests cover the help and version
 * output and the device used when none is named. No state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/Options.h"

namespace {

// What a parsed line sets, in a fixed order; the device only where it differs from the default.
std::string Describe(const app::Options& o) {
    // Each part written below begins with a space, which serves as the separator; the leading one
    // is cut off at the end.
    std::ostringstream s;
    // Tests whether a value was given, not what it is, so "--frames 0" still shows as "frames=0"
    // and differs from a line without --frames.
    if (o.frames) s << " frames=" << *o.frames;
    if (o.dataDir) s << " data-dir=" << o.dataDir->string();
    if (o.assetsDir) s << " assets=" << o.assetsDir->string();
    if (o.seed) s << " seed=" << *o.seed;
    if (o.settingsFile) s << " settings=" << o.settingsFile->string();
    if (o.listNotifications) s << " notifications";
    if (o.launchNotification) s << " launch=" << *o.launchNotification;
    // The order is that of the container, not of the command line: analytics typed before ads
    // still reads back with ads first.
    for (const auto& [kind, file] : o.profiles) s << " profile " << kind << "=" << file.string();
    if (o.autoplay) s << " autoplay";
    if (o.levels) s << " levels=" << *o.levels;
    if (o.mistakes) s << " mistakes=" << *o.mistakes;
    if (o.fast) s << " fast";
    if (o.screenshot) s << " screenshot=" << o.screenshot->string();
    if (o.screenshotOn) s << " on=" << *o.screenshotOn;
    if (o.screenshotDelay) s << " delay=" << *o.screenshotDelay;
    if (o.reportSaves) s << " report-saves";
    if (o.reportMemory) s << " report-memory";
    if (o.exitOnPlay) s << " exit-on-play";
    const engine::DeviceProfile& d = o.device;
    // The yardstick is a default-constructed profile, so the empty line yields "" only while
    // ParseOptions leaves these five fields at their defaults.
    const engine::DeviceProfile def;
    // One differing field prints all five. "--model Pixel 8 --region Br" gives
    // "device=android/Pixel 8/BR/1080x2400", which also shows that the untouched fields kept the
    // default's values. The platform is not compared here; the last test checks it.
    if (d.profileName != def.profileName || d.model != def.model || d.region != def.region ||
        d.screenWidth != def.screenWidth || d.screenHeight != def.screenHeight)
        s << " device=" << d.profileName << "/" << d.model << "/" << d.region << "/" << d.screenWidth << "x"
          << d.screenHeight;
    // The country has a value even when none is typed (US), so it is printed only together with a
    // command; otherwise it would turn up in the text of every game line.
    if (!o.command.empty()) {
        s << " command=" << o.command << " country=" << o.ads.country;
        if (o.ads.remoteFile) s << " remote=" << o.ads.remoteFile->string();
        if (o.ads.allNetworks) s << " all-networks";
    }
    std::string text = s.str();
    // The empty case needs its own branch: substr(1) on an empty string throws std::out_of_range.
    return text.empty() ? text : text.substr(1);
}

}  // namespace

TEST(Options, GoodLinesSetExactlyWhatTheySay) {
    struct Case {
        std::vector<std::string> args;
        // Written in Describe's order, not the typed one: "--launch-notification -5
        // --notifications" is expected as "notifications launch=-5".
        std::string options;
    };
    // Numeric rows sit on the last accepted value, and the table of bad lines holds the next one
    // up: 2147483647 against 2147483648 for --frames, 4294967295 against 4294967296 for --seed. A
    // repeated option keeps its last value, and country codes come out in capitals whatever case
    // was typed.
    const Case cases[] = {
        {{}, ""},
        {{"--frames", "30"}, "frames=30"},
        {{"--frames", "0"}, "frames=0"},
        {{"--frames", "2147483647"}, "frames=2147483647"},
        {{"--frames", "5", "--frames", "7"}, "frames=7"},
        {{"--seed", "4294967295"}, "seed=4294967295"},
        {{"--data-dir", "d", "--assets", "a", "--settings", "s.json"}, "data-dir=d assets=a settings=s.json"},
        {{"--launch-notification", "-5", "--notifications"}, "notifications launch=-5"},
        {{"--profile", "analytics=b.json", "--profile", "ads=a.json", "--profile", "remoteconfig=x=y.json"},
         "profile ads=a.json profile analytics=b.json profile remoteconfig=x=y.json"},
        // The refining flags apply to the named profile whatever their order.
        {{"--region", "de", "--device", "iphone-x", "--screen", "720x1560"},
         "device=iphone-x/iPhone10,3/DE/720x1560"},
        {{"--device", "desktop"}, "device=desktop/Desktop/US/1080x1920"},
        {{"--model", "Pixel 8", "--region", "Br"}, "device=android/Pixel 8/BR/1080x2400"},
        {{"--autoplay"}, "autoplay"},
        {{"--fast", "--mistakes", "0.25", "--levels", "40", "--autoplay", "--seed", "9"},
         "seed=9 autoplay levels=40 mistakes=0.25 fast"},
        {{"--autoplay", "--mistakes", "1"}, "autoplay mistakes=1"},
        {{"--screenshot-on", "SuccScreen", "--screenshot", "s.png", "--screenshot-delay", "0"},
         "screenshot=s.png on=SuccScreen delay=0"},
        {{"--report-memory", "--autoplay", "--report-saves"}, "autoplay report-saves report-memory"},
        {{"--exit-on-play", "--headless"}, "exit-on-play"},
        {{"ads"}, "command=ads country=US"},
        {{"ads", "--country", "br", "--remote", "r.json", "--settings", "s.json", "--all-networks"},
         "settings=s.json command=ads country=BR remote=r.json all-networks"},
    };
    for (const Case& c : cases) {
        app::ParseResult r = app::ParseOptions(c.args);
        // The cases carry no names, so the printed arguments are what identifies a failing row.
        EXPECT_EQ(r.error, "") << testing::PrintToString(c.args);
        EXPECT_EQ(r.output, "") << testing::PrintToString(c.args);
        EXPECT_EQ(Describe(r.options), c.options) << testing::PrintToString(c.args);
    }
}

TEST(Options, BadLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        // The full message, matched exactly, so rewording an error in the parser means changing
        // its row here.
        std::string error;
    };
    // Form and range are told apart: "-10x5" is not WIDTHxHEIGHT at all, while "0x5" is well
    // formed but too small. A number too long for any integer type must still be called too large,
    // not malformed. "nan" has its own row because NaN compares false with both limits. "\xc3\xa9"
    // is two bytes but no two letters, so counting bytes is not enough for a region. The "Pix\xff"
    // literal is split because the "e" after it would otherwise be read as a further hex digit.
    const Case cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "--frames: -3 is too small (at least 0)"},
        {{"--frames", "3x"}, "--frames: takes a whole number, not '3x'"},
        {{"--frames", ""}, "--frames: takes a whole number, not ''"},
        {{"--frames", "2147483648"}, "--frames: 2147483648 is too large (at most 2147483647)"},
        {{"--frames", "99999999999999999999999"},
         "--frames: 99999999999999999999999 is too large (at most 2147483647)"},
        {{"--seed", "4294967296"}, "--seed: 4294967296 is too large (at most 4294967295)"},
        {{"--seed", "-1"}, "--seed: -1 is too small (at least 0)"},
        {{"--launch-notification", "x"}, "--launch-notification: takes a whole number, not 'x'"},
        {{"--launch-notification", "2147483648"},
         "--launch-notification: 2147483648 is too large (at most 2147483647)"},
        {{"--device", "toaster"},
         "--device: unknown device profile 'toaster' (one of: desktop, android, android-tablet, iphone, "
         "iphone-x, "
         "ipad)"},
        {{"--screen", "1080"}, "--screen: takes WIDTHxHEIGHT in pixels, not '1080'"},
        {{"--screen", "10x"}, "--screen: takes WIDTHxHEIGHT in pixels, not '10x'"},
        {{"--screen", "-10x5"}, "--screen: takes WIDTHxHEIGHT in pixels, not '-10x5'"},
        {{"--screen", "0x5"}, "--screen: 0 is too small (at least 1)"},
        {{"--screen", "1080x99999999999"}, "--screen: 99999999999 is too large (at most 2147483647)"},
        {{"--region", "USA"}, "--region: takes a two-letter country code, not 'USA'"},
        // Once an abort with an empty log: the name went into JSON that must be UTF-8.
        {{"--model",
          "Pix\xff"
          "el"},
         "--model: the name is not valid UTF-8"},
        {{"--model", "\xe4\xb8"}, "--model: the name is not valid UTF-8"},
        {{"--region", "D1"}, "--region: takes a two-letter country code, not 'D1'"},
        {{"--region", "\xc3\xa9"}, "--region: takes a two-letter country code, not '\xc3\xa9'"},
        {{"--profile", "analytics"}, "--profile: takes KIND=FILE, not 'analytics'"},
        {{"--profile", "=x.json"}, "--profile: takes KIND=FILE, not '=x.json'"},
        {{"--levels", "3"}, "--levels requires --autoplay"},
        {{"--report-saves"}, "--report-saves requires --autoplay"},
        {{"--fast"}, "--fast requires --autoplay"},
        {{"--screenshot-on", "SuccScreen"}, "--screenshot-on requires --screenshot"},
        {{"--screenshot", "s.png", "--screenshot-delay", "5"}, "--screenshot-delay requires --screenshot-on"},
        {{"--screenshot", "s.png", "--screenshot-on", ""}, "--screenshot-on: needs a screen's class name"},
        {{"--autoplay", "--levels", "0"}, "--levels: 0 is too small (at least 1)"},
        {{"--autoplay", "--mistakes", "1.5"}, "--mistakes: takes a chance from 0 to 1, not '1.5'"},
        {{"--autoplay", "--mistakes", "-0.1"}, "--mistakes: takes a chance from 0 to 1, not '-0.1'"},
        {{"--autoplay", "--mistakes", "nan"}, "--mistakes: takes a chance from 0 to 1, not 'nan'"},
        {{"--autoplay", "--mistakes", "5%"}, "--mistakes: takes a chance from 0 to 1, not '5%'"},
        {{"ads", "--autoplay"}, "--autoplay is an option of the game, not of 'posewall ads'"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"bogus"}, "unknown command 'bogus'"},
        {{"ads", "--country", "B1"}, "--country: takes a two-letter country code, not 'B1'"},
        {{"ads", "--country"}, "--country needs a value"},
        {{"serve-services", "--port", "65536"}, "--port: 65536 is too large (at most 65535)"},
        {{"ads", "--frobnicate"}, "unknown option '--frobnicate' of 'posewall ads'"},
        {{"ads", "extra"}, "unexpected argument 'extra' to 'posewall ads'"},
        {{"ads", "--frames", "3"}, "--frames is an option of the game, not of 'posewall ads'"},
        {{"--region", "DE", "ads"}, "--region is an option of the game, not of 'posewall ads'"},
        {{"--settings", "s.json", "ads"}, "--settings goes after 'ads'"},
    };
    for (const Case& c : cases) {
        app::ParseResult r = app::ParseOptions(c.args);
        EXPECT_EQ(r.error, c.error) << testing::PrintToString(c.args);
        // Only presence is checked per row; which help belongs to which error is checked after the
        // loop.
        EXPECT_NE(r.usage, "") << testing::PrintToString(c.args);
    }
    // The help shown with an error is that of the part of the line in error.
    EXPECT_NE(app::ParseOptions({"ads", "--frobnicate"}).usage.find("Usage: posewall ads"),
              std::string::npos);
    // With no command on the line, the help is exactly the general text, hence equality instead of
    // a search.
    EXPECT_EQ(app::ParseOptions({"--bogus"}).usage, app::UsageText());
}

TEST(Options, HelpAndVersionAreTheOutput) {
    EXPECT_EQ(app::ParseOptions({"--version"}).output, std::string("posewall ") + POSEWALL_VERSION + "\n");
    EXPECT_EQ(app::ParseOptions({"--help"}).output, app::UsageText());
    // Help wins even after a valid option, and the short form gives the same text as --help.
    EXPECT_EQ(app::ParseOptions({"--frames", "3", "-h"}).output, app::UsageText());
    const std::string usage = app::UsageText();
    // Samples of the general help, including an entry for the ads command, so that a player can
    // find it from there.
    for (const char* line : {"--frames N", "--launch-notification ID", "--profile KIND=FILE", "ads "})
        EXPECT_NE(usage.find(line), std::string::npos) << line << " in\n" << usage;

    const std::string ads = app::ParseOptions({"ads", "--help"}).output;
    for (const char* line :
         {"Usage: posewall ads", "--country CC", "--remote FILE", "--settings FILE", "--all-networks"})
        EXPECT_NE(ads.find(line), std::string::npos) << line << " in\n" << ads;
    // The ads command refuses --frames as an option of the game, so its help must not offer it.
    EXPECT_EQ(ads.find("--frames"), std::string::npos) << ads;
}

// Describe says nothing about an unchanged device and leaves the platform out, so the default's
// name and platform are pinned here.
TEST(Options, TheDefaultDeviceIsTheAndroidPhone) {
    // Binding the reference to a member of the returned temporary keeps the whole result alive to
    // the end of the test. Fetching the device through a function that returns a reference would
    // lose that and leave it dangling.
    const engine::DeviceProfile& d = app::ParseOptions({}).options.device;
    EXPECT_EQ(d.profileName, "android");
    EXPECT_EQ(d.platform, engine::PlatformKind::Android);
    // Naming another profile must change the platform along with the name and screen size.
    EXPECT_EQ(app::ParseOptions({"--device", "desktop"}).options.device.platform,
              engine::PlatformKind::Desktop);
}
