/*
 * Declares the program's command line with CLI11 and turns the arguments into Options, or into an
 * error, a help text or a version text. The declarations bind callbacks that store into an Options
 * and a DeviceFlags while CLI11 parses, so both must outlive the parser. ParseOptions then makes
 * the checks that need the whole line: game options given with a sub-command, options that clash
 * with --replay, and last the refinements of the device profile. UsageText builds the same parser
 * only to print its help.
 */
#include "app/Options.h"

#include <algorithm>

#include "app/Commands.h"
#include "app/OptionChecks.h"
#include "engine/core/Utf8.h"

namespace app {
namespace {

// Flags that refine the device profile, applied after the whole line so their order does not matter.
struct DeviceFlags {
    // None means the flag was not given, and the profile keeps its own value.
    std::optional<std::string> model, region;
    std::optional<std::pair<int, int>> screen;
};

void DeclareGame(CLI::App& cli, Options& o, DeviceFlags& d) {
    std::string names;
    for (const std::string& n : engine::DeviceProfile::Names()) names += (names.empty() ? "" : ", ") + n;

    cli.set_help_flag("-h,--help", "print this text");
    cli.set_version_flag("--version", std::string("posewall ") + POSEWALL_VERSION, "print the version");
    // The lower limit of 0 refuses negative counts, while the upper one is that of int. A missing
    // option leaves o.frames as none, so whoever runs the game can choose the default by whether
    // there is a window.
    AddWholeNumber(cli, "--frames", o.frames,
                   "run N frames at 60 a second, then exit (default: until the window is closed; 120 "
                   "headless)",
                   0);
    cli.add_flag("--headless", o.headless, "draw nothing and play no sound, even with a display");
    cli.add_flag("--verbose", o.verbose,
                 "print the log's every line on the terminal too, not only the warnings and errors (every "
                 "line is always in posewall.log in the data folder)");
    // CLI11 looks up a name passed to excludes or needs at once, so --headless has to be declared
    // above this, and --screenshot above --screenshot-on.
    cli.add_option_function<std::string>(
           "--screenshot", [&o](const std::string& v) { o.screenshot = v; },
           "write a PNG of the last frame (with --frames N: of frame N), offscreen without a display")
        ->type_name("FILE")
        ->excludes("--headless");
    CLI::Option* shotOn =
        cli.add_option_function<std::string>(
               "--screenshot-on",
               [&o](const std::string& v) {
                   // Frontend::Create starts waiting for whatever name is stored, so an empty one
                   // is stopped here.
                   if (v.empty())
                       throw CLI::ValidationError("--screenshot-on", "needs a screen's class name");
                   o.screenshotOn = v;
               },
               "with --screenshot: take the picture once a screen of this class (SuccScreen, "
               "GameScreen, ...) or the state Gaming was first shown, then exit")
            ->type_name("CLASS")
            ->needs("--screenshot");
    // The limit of 36000 frames is ten minutes at 60 frames a second. The default of 40 is not
    // stored here: the field stays none and Frontend::Create fills it in.
    AddWholeNumber(cli, "--screenshot-delay", o.screenshotDelay,
                   "with --screenshot-on: frames to wait after the screen appears, for its opening to end "
                   "(default: 40)",
                   0, 36000)
        ->needs(shotOn);
    cli.add_option_function<std::string>(
           "--data-dir", [&o](const std::string& v) { o.dataDir = v; },
           "where the player's progress is kept (default: the XDG data folder)")
        ->type_name("DIR");
    cli.add_option_function<std::string>(
           "--assets", [&o](const std::string& v) { o.assetsDir = v; }, "the data files folder")
        ->type_name("DIR");
    // The callback holds its own copy of names because it runs during parsing, after DeclareGame
    // has returned and its local string is gone.
    cli.add_option_function<std::string>(
           "--device",
           [&o, names](const std::string& v) {
               auto p = engine::DeviceProfile::Named(v);
               if (!p)
                   throw CLI::ValidationError("--device",
                                              "unknown device profile '" + v + "' (one of: " + names + ")");
               // Replaces the whole profile, model, region and screen included. This is why those
               // three flags wait in DeviceFlags: written straight into o.device, they could be
               // lost to a --device handled after them.
               o.device = *p;
           },
           "device profile: " + names + " (default: " + engine::DeviceProfile{}.profileName + ")")
        ->type_name("NAME");
    cli.add_option_function<std::string>(
           "--screen", [&d](const std::string& v) { d.screen = ScreenSize("--screen", v); },
           "screen size in pixels")
        ->type_name("WxH");
    cli.add_option_function<std::string>(
           "--model",
           [&d](const std::string& v) {
               // The name goes into every analytics event, whose JSON must be UTF-8.
               if (!engine::IsValidUtf8(v))
                   throw CLI::ValidationError("--model", "the name is not valid UTF-8");
               d.model = v;
           },
           "device model name")
        ->type_name("NAME");
    cli.add_option_function<std::string>(
           "--region", [&d](const std::string& v) { d.region = CountryCode("--region", v); },
           "two-letter country code of the device")
        ->type_name("CC");
    // The field's type sets the range, here 0 to 4294967295. The text is read as a 64-bit number
    // first, so -1 or 4294967296 is refused instead of wrapping round to another seed.
    AddWholeNumber(cli, "--seed", o.seed,
                   "seed of every random draw (the game's, the ad stand-ins' and the clock's start), so a "
                   "run repeats exactly");
    cli.add_option_function<std::string>(
           "--settings", [&o](const std::string& v) { o.settingsFile = v; },
           "the build settings (service keys, unit ids, flags)")
        ->type_name("FILE");
    // The pointer is kept so that the options below can require --autoplay, or in the case of
    // --exit-on-play exclude it.
    CLI::Option* autoplay =
        cli.add_flag("--autoplay", o.autoplay,
                     "a bot plays level after level through the touch input and the screens' buttons, "
                     "one line per level");
    AddWholeNumber(cli, "--levels", o.levels, "with --autoplay: levels to play (default: 10)", 1)
        ->needs(autoplay);
    cli.add_option_function<std::string>(
           "--mistakes", [&o](const std::string& v) { o.mistakes = Probability("--mistakes", v); },
           "with --autoplay: the chance of a wrong pose at each wall and glass figure (default: 0.05)")
        ->type_name("P")
        ->needs(autoplay);
    cli.add_flag("--fast", o.fast, "with --autoplay: no pacing, as fast as the machine runs")
        ->needs(autoplay);
    cli.add_flag("--report-saves", o.reportSaves,
                 "with --autoplay: a 'saved:' line each time the level, the coins or a purchase is stored")
        ->needs(autoplay);
    cli.add_flag("--report-memory", o.reportMemory,
                 "with --autoplay: a 'memory:' line after each run with the resident memory and the live "
                 "objects")
        ->needs(autoplay);
    cli.add_flag("--exit-on-play", o.exitOnPlay,
                 "run frames back to back until the first frame of play, then exit (to time the start)")
        ->excludes(autoplay);
    cli.add_flag("--notifications", o.listNotifications,
                 "list the reminders scheduled in the data folder, then exit");
    AddWholeNumber(cli, "--launch-notification", o.launchNotification,
                   "start as if opened from that reminder")
        ->type_name("ID");
    // An address given here, even an empty one, fills the field and so stays distinct from a
    // missing option, which falls back to the build settings.
    cli.add_option_function<std::string>(
           "--collector", [&o](const std::string& v) { o.collectorUrl = v; },
           "send the analytics events to this collector (default: analytics.collector_url of the build "
           "settings; empty sends nothing)")
        ->type_name("URL");
    cli.add_option_function<std::string>(
           "--remote-config", [&o](const std::string& v) { o.remoteConfigUrl = v; },
           "fetch the remote configuration template from this address (default: remote_config.url of the "
           "build settings; empty: the simulated service)")
        ->type_name("URL");
    cli.add_option_function<std::vector<std::string>>(
           "--profile",
           [&o](const std::vector<std::string>& values) {
               for (const std::string& v : values) {
                   // Splits at the first equals sign, so the file name may contain more of them:
                   // "ads=a=b.json" gives the kind "ads" and the file "a=b.json". An empty kind or
                   // file is refused. When a kind is repeated, the later file replaces the earlier
                   // one.
                   const size_t eq = v.find('=');
                   if (eq == std::string::npos || eq == 0 || eq + 1 == v.size())
                       throw CLI::ValidationError("--profile", "takes KIND=FILE, not '" + v + "'");
                   o.profiles[v.substr(0, eq)] = v.substr(eq + 1);
               }
           },
           "a simulation profile of a stand-in: analytics, attribution, ads, remoteconfig; may be repeated")
        ->type_name("KIND=FILE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void DeclareReplay(CLI::App& cli, Options& o) {
    cli.add_option_function<std::string>(
           "--record", [&o](const std::string& v) { o.recordFile = v; },
           "write what the run needs to be repeated (seed, settings, device, input, checks of each "
           "frame) to FILE")
        ->type_name("FILE");
    cli.add_option_function<std::string>(
           "--replay", [&o](const std::string& v) { o.replayFile = v; },
           "repeat the run recorded in FILE with its input, and say where it differs")
        ->type_name("FILE");
}

// The recording fixes everything a replay does, so the options that would change it go with --record
// only; how the replay is shown (a window or headless, its data folder) is for its own line.
std::string ReplayConflict(const CLI::App& cli, const Options& o) {
    if (!o.replayFile) return {};
    // Asks the parser which options were given, since a field such as o.device holds a value
    // either way. The first match in this order is the one reported. CLI11's get_option throws for
    // a name it does not know, so an option renamed in DeclareGame or DeclareReplay must be
    // renamed here too.
    for (const char* name : {"--record", "--seed", "--settings", "--profile", "--device", "--screen",
                             "--model", "--region", "--autoplay", "--frames", "--launch-notification"})
        if (cli.get_option(name)->count() > 0)
            return std::string(name) + " does not go with --replay: the recording decides it";
    return {};
}

// The program's whole command line: the game's options, then one part per sub-command.
void Declare(CLI::App& cli, Options& o, DeviceFlags& d) {
    // A repeated option keeps its last value, as the command line always has.
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.get_formatter()->column_width(30);
    // None runs the game, and two sub-commands on one line are an error.
    cli.require_subcommand(0, 1);
    // CLI11 copies the option defaults into each option as it is added, so the TakeLast policy has
    // to be set before this. --profile then overrides it with TakeAll.
    DeclareGame(cli, o, d);
    DeclareReplay(cli, o);
    for (const Command& c : Commands())
        c.declare(*cli.add_subcommand(std::string(c.name), std::string(c.summary)), o);
}

// The first word of the line that no part of it takes, said in the words of its part.
std::string Unexpected(const CLI::App& cli) {
    const CLI::App* where = &cli;
    std::string scope;
    // Words left over at the top level come first. Only when there are none is the chosen
    // sub-command searched, and its name then goes into the message.
    if (cli.remaining_size() == 0 && !cli.get_subcommands().empty()) {
        where = cli.get_subcommands().front();
        scope = "'posewall " + where->get_name() + "'";
    }
    const std::vector<std::string> left = where->remaining();
    const std::string word = left.empty() ? std::string() : left.front();
    if (word.empty() || word[0] != '-')
        return scope.empty() ? "unknown command '" + word + "'"
                             : "unexpected argument '" + word + "' to " + scope;
    // Cuts off an attached value so that the name can be compared: a leftover "--frames=5" becomes
    // "--frames", which the game's list has. After a sub-command the user then learns that the
    // option belongs to the game, not that it is unknown.
    const std::string name = word.substr(0, word.find('='));
    const std::vector<const CLI::Option*> game = cli.get_options();
    if (!scope.empty() &&
        std::any_of(game.begin(), game.end(), [&](const CLI::Option* o) { return o->get_name() == name; }))
        return name + " is an option of the game, not of " + scope;
    return "unknown option '" + name + "'" + (scope.empty() ? "" : " of " + scope);
}

// CLI11 says "--frames: 1 required N missing" for an option given last without its value.
std::string MissingValue(const std::string& message) {
    // The example above becomes "--frames needs a value". A message without all three marks, the
    // colon, " required " and the ending " missing", is passed on unchanged.
    const size_t colon = message.find(": ");
    if (colon != std::string::npos && message.ends_with(" missing") &&
        message.find(" required ", colon) != std::string::npos)
        return message.substr(0, colon) + " needs a value";
    return message;
}

const char* kDescription =
    "Posewall: plays the game in a window (headless without a display or with --headless), lets a bot "
    "play it (--autoplay), or runs one "
    "of the tools below.";

}  // namespace

std::string UsageText() {
    Options o;
    DeviceFlags d;
    CLI::App cli{kDescription, "posewall"};
    Declare(cli, o, d);
    return cli.help();
}

// Fills options through callbacks while parsing, so they may be half filled when error or output
// is set; look at those two first. The device flags are applied only on the successful path.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    DeviceFlags d;
    CLI::App cli{kDescription, "posewall"};
    Declare(cli, o, d);
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());  // the order CLI11 takes them in
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CLI11 hands help() on to the sub-command once one was parsed, so asking for help after
        // "ads" prints the help of ads. The usage texts below come about the same way.
        r.output = cli.help();
        return r;
    } catch (const CLI::CallForVersion& e) {
        r.output = std::string(e.what()) + "\n";
        return r;
    } catch (const CLI::ExtrasError&) {
        r.error = Unexpected(cli);
        r.usage = cli.help();
        return r;
    } catch (const CLI::ArgumentMismatch& e) {
        r.error = MissingValue(e.what());
        r.usage = cli.help();
        return r;
    } catch (const CLI::ParseError& e) {
        // Catches the remaining parse errors, those thrown by the option callbacks included. The
        // types handled above derive from this one, so this handler has to stay last.
        r.error = e.what();
        r.usage = cli.help();
        return r;
    }
    if (auto chosen = cli.get_subcommands(); !chosen.empty()) {
        CLI::App& sub = *chosen.front();
        o.command = sub.get_name();
        // The game's options mean nothing to a tool; taking them silently would hide a mistake.
        for (const CLI::Option* opt : cli.get_options()) {
            // A count of 0 means that the option was not on the line. Those found here stood
            // before the sub-command's name, because what follows the name is parsed by the
            // sub-command.
            if (opt->count() == 0) continue;
            const std::string name = opt->get_name();
            const std::vector<CLI::Option*> own = sub.get_options();
            // An option that the sub-command declares too was only put in the wrong place, so the
            // message says to move it behind the name instead of calling it the game's.
            const bool ownToo = std::any_of(own.begin(), own.end(),
                                            [&](const CLI::Option* s) { return s->get_name() == name; });
            r.error = ownToo ? name + " goes after '" + o.command + "'"
                             : name + " is an option of the game, not of 'posewall " + o.command + "'";
            r.usage = cli.help();
            return r;
        }
    }
    if (std::string conflict = ReplayConflict(cli, o); !conflict.empty()) {
        r.error = conflict;
        r.usage = cli.help();
        return r;
    }
    // Runs after every callback, so the flags refine the chosen profile, or the default one,
    // wherever --device stood on the line.
    if (d.model) o.device.model = *d.model;
    if (d.region) o.device.region = *d.region;
    if (d.screen) {
        o.device.screenWidth = d.screen->first;
        o.device.screenHeight = d.screen->second;
    }
    return r;
}

}  // namespace app
