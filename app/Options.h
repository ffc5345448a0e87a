#pragma once
// Command-line options of the posewall program: the game's own, and those of each sub-command.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsTool.h"
#include "engine/core/DeviceProfile.h"

namespace app {

// Options of "posewall analytics-batch".
struct AnalyticsBatchOptions {
    // Where the request body goes; none writes it beside the event log.
    std::optional<std::filesystem::path> out;
    // Gzip the body (the collector takes both; the Authorization value is of the bytes sent).
    bool gzip = false;
};

// Options of "posewall check-levels".
struct CheckLevelsOptions {
    // The assets folder to check; none checks the one the game reads.
    std::optional<std::filesystem::path> assets;
};

// Options of "posewall serve-services".
struct ServeServicesOptions {
    // None or 0 takes a free port (the first line printed names it).
    std::optional<int> port;
    // Only the loopback unless told otherwise.
    std::string host = "127.0.0.1";
    // The remote-configuration template served; none serves remote_config.json of the data folder.
    std::optional<std::filesystem::path> templateFile;
    // init answers enabled false.
    bool disabled = false;
    // Web pages that may call it from a browser; none: those served from the loopback.
    std::vector<std::string> allowedOrigins;
};

struct Options {
    // Frames to run before exiting; none runs until the window is closed, or 120 frames headless.
    std::optional<int> frames;
    // The null backends even where a display is there.
    bool headless = false;
    // Every line of the log on the terminal, not only what a user must act on.
    bool verbose = false;
    // Where to write a picture of the last frame (drawn offscreen when there is no display).
    std::optional<std::filesystem::path> screenshot;
    // With screenshot: the picture is taken screenshotDelay frames after a screen of this class
    // (or the flow state of this name) is first shown, and the program ends.
    std::optional<std::string> screenshotOn;
    std::optional<int> screenshotDelay;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> assetsDir;
    std::optional<uint32_t> seed;
    // The build settings; none reads the shipped file. The game and the tools both take it.
    std::optional<std::filesystem::path> settingsFile;
    // List the scheduled reminders of the data folder and exit.
    bool listNotifications = false;
    // The reminder whose tap opened the program.
    std::optional<int32_t> launchNotification;
    // Simulation profiles of the stand-ins by kind ("analytics", ...), replacing the shipped ones.
    std::map<std::string, std::filesystem::path> profiles;
    // The named profile refined by --screen, --model and --region.
    engine::DeviceProfile device;
    // A bot plays through the input: `levels` runs of a level, each pose wrong with the chance
    // `mistakes`, paced like a person unless `fast`.
    bool autoplay = false;
    std::optional<int> levels;
    std::optional<double> mistakes;
    bool fast = false;
    // With autoplay: a line after each run (and each purchase) says what the store holds; each run's
    // line is followed by the resident memory and the count of live objects.
    bool reportSaves = false;
    bool reportMemory = false;
    // Frames back to back on the game clock until the first frame of play, then exit: the start-up
    // on its own, with no pacing and no launch-screen wait in real time.
    bool exitOnPlay = false;
    // Write what the run needs to be repeated to this file, or repeat the run recorded in it.
    std::optional<std::filesystem::path> recordFile;
    std::optional<std::filesystem::path> replayFile;

    // The sub-command chosen ("ads"); empty runs the game.
    std::string command;
    // Options of "posewall ads".
    AdsToolOptions ads;
    // Options of "posewall analytics-batch".
    AnalyticsBatchOptions analyticsBatch;
    CheckLevelsOptions checkLevels;
    ServeServicesOptions serveServices;
    // Where the game sends its analytics events and fetches its remote configuration; none takes
    // the build settings' (analytics.collector_url, remote_config.url), empty there sends nothing.
    std::optional<std::string> collectorUrl;
    std::optional<std::string> remoteConfigUrl;
};

struct ParseResult {
    Options options;
    // Empty on success; otherwise what to tell the user.
    std::string error;
    // On an error, the help of the command line's (sub-)command.
    std::string usage;
    // When help or the version was asked for: the text to print instead of running.
    std::string output;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
// The program's help: the game's options and the list of sub-commands.
std::string UsageText();

}  // namespace app
