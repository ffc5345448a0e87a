#pragma once
// The GLSL programs of the GL backend, written once for two dialects: OpenGL 3.3 core (desktop) and
// OpenGL ES 3.0 (the GLSL of WebGL 2). A program's text is its dialect's version header, the
// variant's defines, then the shared body, which keeps to what both dialects have.
//
// Meshes come in variants chosen per draw item, so the common case pays for nothing it does not
// use: textured or not (an untextured material samples nothing), and unlit or lit by a fixed
// number of directional lights (a loop the compiler unrolls instead of one bounded at run time).
#include <string>
#include <vector>

#include "engine/render/RenderSettings.h"

namespace engine::platform::gl {

enum class Dialect { Gl33Core, Es30 };

// The first lines of every shader of the dialect: the version, and for ES the default precisions.
const char* VersionHeader(Dialect dialect);

// How a mesh item is shaded: with its texture or not, and unlit (lights -1) or lit by the ambient
// light and 0 to kMaxLights directional lights.
struct MeshVariant {
    bool textured = true;
    int lights = -1;
    bool operator==(const MeshVariant&) const = default;
};
inline constexpr int kMeshVariantCount = 2 * (RenderEnvironment::kMaxLights + 2);
// A dense index of the variant, 0 to kMeshVariantCount - 1 (lights clamped to the range).
int MeshVariantIndex(MeshVariant variant);
MeshVariant MeshVariantAt(int index);

// How a UI quad is shaded: a picture or glyphs, or a picture shown in part (the fill's test at every
// fragment, which only filled images pay for).
enum class UiVariant : int { Plain = 0, Filled = 1 };
inline constexpr int kUiVariantCount = 2;

struct ProgramSource {
    std::string name;
    std::string vertex;
    std::string fragment;
};

ProgramSource MeshProgram(Dialect dialect, MeshVariant variant);
ProgramSource ParticleProgram(Dialect dialect);
ProgramSource UiProgram(Dialect dialect, UiVariant variant);
ProgramSource BlitProgram(Dialect dialect);
// Every program the backend may link in the dialect: each mesh variant, each UI variant, then the
// others.
std::vector<ProgramSource> AllPrograms(Dialect dialect);

// The program compiled and linked in the current GL context; error empty on success, else what
// the driver said (the program is returned all the same, drawing nothing).
unsigned LinkProgram(const ProgramSource& source, std::string& error);

}  // namespace engine::platform::gl
