#pragma once
// The file of a recorded run: one JSON document per line, so a run cut short still reads up to its
// last whole frame, and an error names the line. The first line names the format and its version;
// then come what the run started from (the build, the run's options, the device, the settings and
// profile texts, the preference store and the data folder's state files), one line per frame that
// ran (its input events, its state digest, the analytics events and report lines it produced), and
// an end line when the program ended the recording itself.
//
//   {"posewall_replay":1}
//   {"build":{"version":"0.1.0","program":"<sha-256>","data":"<sha-256 of the assets>"}}
//   {"run":{"seed":5,"dt":0.016666666666666666,"autoplay":true,"levels":3,...}}  "ads_on_screen" in a window
//   {"device":{"profile":"android","model":"Pixel 7",...}}
//   {"file":"settings","text":"..."}            one per settings file and simulation profile
//   {"pref":"Coins","int":12}                   one per entry of the store ("string" for texts)
//   {"state":"notifications.json","text":"..."} one per state file of the data folder
//   {"f":1,"s":"<digest>","in":[["down",-1,0,540,624]],"ev":[{...}],"rc":["..."],"out":["..."]}
//   {"f":2,"pause":true,"s":"<digest>"}       the window was minimised before the frame
//   {"end":{"frames":1234}}                    "closed":true when the window was closed
//
// A frame line names only what it has; "dt" appears where the frame's length differs from the one
// before it (the run's "dt" at first).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DeviceProfile.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PrefsStore.h"

namespace app {

inline constexpr int kReplayFormatVersion = 1;

// Who made the recording.
struct ReplayBuild {
    std::string version;
    // Digests of the program file and of the data files it ships with; two builds with one version
    // differ here.
    std::string program;
    std::string data;
    bool operator==(const ReplayBuild&) const = default;
};

// The options of the run that decide what it does (how it is shown is the replay's own choice).
struct ReplayRun {
    uint32_t seed = 0;
    // The length of the first frame.
    double dt = 1.0 / 60.0;
    bool autoplay = false;
    int levels = 10;
    double mistakes = 0.05;
    bool fast = false;
    // Full-screen ads were shown on screen for a person to close (a window), not decided by dice.
    bool adsOnScreen = false;
    std::optional<int> frames;
    std::optional<int32_t> launchNotification;
};

struct ReplayFrame {
    uint64_t frame = 0;
    double dt = 0.0;
    // The state digest after the frame: one word per part (ReplayDigest).
    std::string digest;
    std::vector<engine::PointerInput> input;
    // The application was sent away (true) or came back (false) just before the frame.
    std::optional<bool> paused;
    // Analytics events without their time stamps, the remote-config service's events, and the lines
    // of the bot's report, each as the frame produced them.
    std::vector<nlohmann::json> events;
    std::vector<std::string> serviceEvents;
    std::vector<std::string> lines;
};

struct ReplayFile {
    ReplayBuild build;
    ReplayRun run;
    engine::DeviceProfile device;
    // By role: "settings", "profile.ads", ...
    std::map<std::string, std::string> files;
    std::vector<std::pair<std::string, engine::PrefsStore::Value>> prefs;
    // By file name in the data folder.
    std::map<std::string, std::string> state;
    std::vector<ReplayFrame> frames;
    // Set by the end line: the recording was ended by the program, not cut short.
    std::optional<uint64_t> endFrames;
    // The run ended because its window was closed (not because it was over).
    bool closed = false;
};

// Reads a recording. Anything that is not one gives "<file>: line N: <problem>" (or "<file>:
// <problem>" for the file as a whole), never a partial result.
std::variant<ReplayFile, std::string> ReadReplayFile(const std::filesystem::path& file);
// The same from text, with origin naming it in messages.
std::variant<ReplayFile, std::string> ParseReplayText(std::string_view text, const std::string& origin);

// Writing, line by line as the run goes.
void WriteReplayHeader(std::ostream& out, const ReplayFile& head);
// Appends the frame's line to buffer (cleared first); the frame's dt is written when it differs from
// lastDt.
void FormatReplayFrame(const ReplayFrame& frame, double lastDt, std::string& buffer);
void WriteReplayEnd(std::ostream& out, uint64_t frames, bool closed);

// The analytics event as a replay compares it: everything but its time stamp.
nlohmann::json WithoutTimeStamp(nlohmann::json event);

}  // namespace app
