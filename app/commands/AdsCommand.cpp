/*
 * Binds the ads tool to the command line. Declare files each option into Options, Run loads the
 * build settings and only then hands o.ads to RunAdsTool, whose result becomes the exit status.
 */
#include "app/commands/AdsCommand.h"

#include <ostream>

#include "app/OptionChecks.h"
#include "app/Startup.h"

namespace app {
namespace {

void Declare(CLI::App& c, Options& o) {
    // The default shown in the help is read from a fresh AdsToolOptions, so the text follows when
    // that default changes.
    c.add_option_function<std::string>(
         "--country", [&o](const std::string& v) { o.ads.country = CountryCode("--country", v); },
         "two-letter country code of the device (default: " + AdsToolOptions{}.country +
             ", the default device's region)")
        ->type_name("CC");
    c.add_option_function<std::string>(
         "--remote", [&o](const std::string& v) { o.ads.remoteFile = v; },
         "JSON object of remote key -> document text, as the remote configuration serves it")
        ->type_name("FILE");
    c.add_option_function<std::string>(
         "--settings", [&o](const std::string& v) { o.settingsFile = v; },
         "the build settings whose ad switches apply (default: the shipped file)")
        ->type_name("FILE");
    c.add_flag("--all-networks", o.ads.allNetworks,
               "create every network's adapter (the shipped build creates only AdMob)");
}

int Run(const Options& o, std::ostream& out, std::ostream& err) {
    // The settings come first because their ad switches apply to what the tool prints; a load that
    // reports an error ends with 2 before any output.
    if (std::string error = LoadBuildSettings(o); !error.empty()) {
        err << "posewall ads: " << error << "\n";
        return 2;
    }
    return RunAdsTool(o.ads, out, err);
}

}  // namespace

const Command& AdsCommand() {
    static const Command command{
        "ads",
        "print the ad waterfalls and interstitial rule a country gets, from built-in or remote documents",
        &Declare, &Run};
    return command;
}

}  // namespace app
