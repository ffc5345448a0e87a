#pragma once
// The window module, looked for only beside the program itself (never on a search path or in a
// folder the environment names, so nothing but the build's own module is ever run) and loaded once,
// the first time a window is wanted.
#include <string>

#include "engine/platform/Window.h"

namespace app {

// The module's entry points, or nullptr with why it cannot be had ("the window module
// /path/libposewall-window.so cannot be loaded: ...").
const engine::platform::WindowModule* LoadWindowModule(std::string* error);

}  // namespace app
