#pragma once
// Where the user's own data (the preference store) lives on desktop systems.
#include <filesystem>

namespace engine {

// $XDG_DATA_HOME/posewall, else $HOME/.local/share/posewall; created if missing. A relative
// XDG_DATA_HOME is ignored, as the XDG rules say. When the folder cannot be created the error is
// logged and the path is still returned, so opening the store reports it and falls back.
std::filesystem::path DefaultDataDir();

}  // namespace engine
