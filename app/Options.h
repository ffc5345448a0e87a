#pragma once
// Command-line options of the posewall program.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DeviceProfile.h"

namespace app {

struct Options {
    bool help = false;
    bool version = false;
    // Frames to run before exiting; none runs until the window closes (or 120 frames headless).
    std::optional<int> frames;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> assetsDir;
    std::optional<uint32_t> seed;
    std::optional<std::filesystem::path> settingsFile;
    // List the scheduled reminders of the data folder and exit.
    bool listNotifications = false;
    // The reminder whose tap opened the program.
    std::optional<int32_t> launchNotification;
    // Simulation profiles of the stand-ins by kind ("analytics", ...), replacing the shipped ones.
    std::map<std::string, std::filesystem::path> profiles;
    engine::DeviceProfile device;
    // A sub-command ("ads") takes the rest of the command line.
    std::string command;
    std::vector<std::string> commandArgs;
};

struct ParseResult {
    Options options;
    // Empty on success; otherwise what to tell the user.
    std::string error;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
