#pragma once
// What the program sets up before the first frame: settings of the build and the stand-ins'
// simulation profiles. Shared by the game run and the tools.
#include <filesystem>
#include <string>

#include "app/Options.h"

namespace app {

// Empty on success; otherwise what is wrong, naming the file, and nothing was changed that the
// run relies on.
[[nodiscard]] std::string ConfigureServices(const Options& options, const std::filesystem::path& dataDir);
// The stand-ins whose state belongs to a world; called once the world exists. Same contract.
[[nodiscard]] std::string ConfigureWorldServices(const Options& options, const std::filesystem::path& dataDir);

}  // namespace app
