#pragma once
// What the program sets up before the first frame: the data folder and its preference store,
// settings of the build and the stand-ins' simulation profiles. Shared by the game run and the tools.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "app/Options.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsStore.h"

namespace engine::net {
class HttpTransport;
}
namespace sdk::analytics {
class EventQueue;
}

namespace app {

// Why the folder an option names cannot serve as one ("--assets /x: no such folder"); empty when it
// is a folder.
[[nodiscard]] std::string FolderProblem(const std::string& option, const std::filesystem::path& dir);

// The data folder of a game run, held for the whole run: its lock and the preference store in it.
struct DataFolder {
    std::filesystem::path dir;
    engine::DataDirLock lock;
    std::unique_ptr<engine::PrefsStore> prefs;
};

// The folder --data-dir names, else the default one: made if missing, locked against a second
// process, and its store opened (a damaged store is set aside and replaced, and says so). A
// progress that could not be saved must not look like a normal session, so anything else that
// stands in the way is an error naming the folder or file and the reason.
[[nodiscard]] std::variant<DataFolder, std::string> OpenDataFolder(const Options& options);

// Reads the build settings the options name (the shipped file unless --settings) and the
// identifier they give. Empty on success; otherwise what is wrong, naming the file.
[[nodiscard]] std::string LoadBuildSettings(const Options& options);
// Empty on success; otherwise what is wrong, naming the file, and nothing was changed that the
// run relies on. With --seed the run repeats exactly: the shared generator takes the seed, so do the
// ad stand-ins' dice and the analytics ids (unless its profile names a seed of its own), and the
// wall clock starts at a fixed instant whose milliseconds (which the game and the A/B test seed
// their own draws with) come from the seed, then moves with the frames.
[[nodiscard]] std::string ConfigureServices(const Options& options, const std::filesystem::path& dataDir);
// What a platform without the native network pieces (the page) gives instead: its HTTP transport
// and the analytics sender's queue, each made only when an endpoint is configured. Empty members
// take the native ones: libcurl, and the SQLite queue in the data folder.
struct NetworkBackends {
    std::function<std::unique_ptr<engine::net::HttpTransport>()> transport;
    // Null with the reason when the queue cannot be opened.
    std::function<std::shared_ptr<sdk::analytics::EventQueue>(std::string& error)> openQueue;
};

// The stand-ins whose state belongs to a world; called once the world exists. Same contract.
[[nodiscard]] std::string ConfigureWorldServices(const Options& options, const std::filesystem::path& dataDir,
                                                 const NetworkBackends& backends = {});

// Whether the game is in play: its level up and the play state begun. The first frame after which
// it holds ends a start, for the desktop's "play began" and for the page's mark alike.
[[nodiscard]] bool InPlay();
// Why the game has no level to play (a missing table, no level file that reads); empty while it has.
[[nodiscard]] std::string NoPlayableLevel();

}  // namespace app
