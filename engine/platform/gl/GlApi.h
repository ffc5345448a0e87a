#pragma once
// The GL entry points of the backend. The desktop loads OpenGL 3.3 core through libepoxy; the
// browser's WebGL 2 is OpenGL ES 3.0, whose functions emscripten links directly. The backend keeps
// to what both have, and compiles its shaders in the dialect of the build.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include "engine/platform/gl/GlShaders.h"

namespace engine::platform::gl {

#ifdef __EMSCRIPTEN__
inline constexpr Dialect kDialect = Dialect::Es30;
#else
inline constexpr Dialect kDialect = Dialect::Gl33Core;
#endif

}  // namespace engine::platform::gl
