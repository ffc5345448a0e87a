/*
 * Builds the GLSL text of the mesh, particle, UI and blit programs and compiles it. Each stage is
 * put together by Text from a version header, the variant's defines and a shared body, and the
 * pair travels as a ProgramSource to LinkProgram, which returns a GL program and an error string.
 * Mesh variants are also addressed by a dense index, and the two functions that convert between
 * index and variant must stay inverses of each other. Building the sources touches no GL state;
 * only compiling and linking need a current context.
 */
#include "engine/platform/gl/GlShaders.h"

#include "engine/platform/gl/GlApi.h"

#include <algorithm>

namespace engine::platform::gl {
namespace {

// Meshes and sprites, one instance per object: a model matrix and a colour per instance.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec4 view = uView * world;
#if LIGHTS >= 0
    // The inverse transpose up to a scale, which the fragment's normalisation removes: the
    // cofactors, turned by the determinant's sign for a mirroring matrix.
    mat3 m = mat3(model);
    mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float mirrored = dot(m[0], cofactors[0]) < 0.0 ? -1.0 : 1.0;
    vNormal = cofactors * aNormal * mirrored;
#else
    vNormal = aNormal;
#endif
    vUv = aUv;
    vColor = aColor;
    vDepth = -view.z;
    gl_Position = uProjection * view;
}
)";

// Fog shared by every world-space program.
constexpr const char* kFog = R"(
uniform int uFogMode;
uniform vec4 uFogColor;
uniform vec3 uFogParams;
vec3 ApplyFog(vec3 c, float d) {
    if (uFogMode == 0) return c;
    float f;
    if (uFogMode == 1) f = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4);
    else if (uFogMode == 2) f = exp(-uFogParams.x * d);
    else { float e = uFogParams.x * d; f = exp(-e * e); }
    return mix(uFogColor.rgb, c, clamp(f, 0.0, 1.0));
}
)";

// The base colour is multiplied by ambient plus each light's share, while alpha passes through
// unlit. Light directions point the way the light travels, hence the minus sign: a surface facing
// straight into a light gets its full colour, and one turned away gets 0 from max. Fog comes last,
// so it is not darkened by the lighting.
constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform sampler2D uTexture;
uniform vec3 uAmbient;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
out vec4 outColor;
void main() {
#if TEXTURED
    vec4 base = vColor * texture(uTexture, vUv);
#else
    vec4 base = vColor;
#endif
    vec3 rgb = base.rgb;
#if LIGHTS >= 0
    vec3 n = normalize(vNormal);
    // Faces seen from behind (a quad's back) are lit as their front.
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient;
#if LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i)
        light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
#endif
    rgb *= light;
#endif
    outColor = vec4(ApplyFog(rgb, vDepth), base.a);
}
)";

// Particles: a camera-facing soft disc per particle.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec4 aCentreSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
out float vDepth;
void main() {
    vec2 corner = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, (gl_VertexID & 2) == 0 ? -1.0 : 1.0);
    vec3 world = aCentreSize.xyz + (uRight * corner.x + uUp * corner.y) * (aCentreSize.w * 0.5);
    vec4 view = uView * vec4(world, 1.0);
    vCorner = corner;
    vColor = aColor;
    vDepth = -view.z;
    gl_Position = uProjection * view;
}
)";

// vCorner runs from -1 to 1 across the quad, so r is 0 at the centre and 1 on the disc's rim.
// Alpha is full up to 0.6 and then fades smoothly: at r = 0.8 smoothstep gives 0.5, so half the
// alpha remains. The quad's corners, beyond r = 1, are discarded.
constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vDepth;
out vec4 outColor;
void main() {
    float r = length(vCorner);
    float a = vColor.a * (1.0 - smoothstep(0.6, 1.0, r));
    if (a <= 0.0) discard;
    outColor = vec4(ApplyFog(vColor.rgb, vDepth), a);
}
)";

// UI in device-screen pixels: images (with fills) and text from the glyph atlas.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec4 aPositionUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vFill;
void main() {
    vUv = aPositionUv.zw;
    vColor = aColor;
    vFill = aFill;
    gl_Position = vec4(aPositionUv.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vFill: x the mode (0 image, 1 text), y the fill method + 1 (0: not filled), z the fill amount.
constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec4 vFill;
uniform sampler2D uTexture;
out vec4 outColor;
#if UI_FILLED
const float PI = 3.14159265;
bool Filled(vec2 uv, int method, float amount) {
    if (method == 0) return uv.x <= amount;
    if (method == 1) return uv.y <= amount;
    if (method == 2) return atan(uv.x, uv.y) <= amount * 0.5 * PI;
    if (method == 3) return atan(uv.y, -(uv.x - 0.5)) <= amount * PI;
    vec2 p = uv - 0.5;
    float a = atan(-p.x, -p.y);
    if (a < 0.0) a += 2.0 * PI;
    return a <= amount * 2.0 * PI;
}
#endif
void main() {
#if UI_FILLED
    int method = int(vFill.y + 0.5) - 1;
    if (method >= 0 && (vFill.z <= 0.0 || !Filled(vUv, method, vFill.z))) discard;
#endif
    vec4 t = texture(uTexture, vUv);
    if (vFill.x > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    outColor = vColor * t;
}
)";

// Blits: the source over the whole target, tinted, optionally mixed with a second texture.
constexpr const char* kBlitVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The tint applies to the source only, not to the second texture. At a blend of 0 the second
// texture is not sampled; at 0.25 the result is three quarters tinted source and one quarter
// second.
constexpr const char* kBlitFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform sampler2D uSecond;
uniform vec4 uTint;
uniform float uBlend;
out vec4 outColor;
void main() {
    vec4 c = texture(uTexture, vUv) * uTint;
    if (uBlend > 0.0) c = mix(c, texture(uSecond, vUv), clamp(uBlend, 0.0, 1.0));
    outColor = c;
}
)";

// The order is fixed by GLSL: #version has to come before anything else, and the defines before
// the #if lines that test them.
std::string Text(Dialect d, const std::string& defines, const char* body) {
    return std::string(VersionHeader(d)) + defines + body;
}

}  // namespace

// Both headers end with a newline, so that the #define appended after them starts a line of its
// own.
const char* VersionHeader(Dialect d) {
    // ES has no default float precision in fragment shaders; highp keeps depth and fog as exact as
    // on the desktop (every WebGL 2 device has it).
    return d == Dialect::Es30 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                              : "#version 330 core\n";
}

// Each texturing takes a block of kMaxLights + 2 slots: unlit first, then 0 to kMaxLights lights.
// With kMaxLights at 4 a block is 6 long, so untextured and unlit is 0, and textured with 2 lights
// is 6 + 2 + 1 = 9.
int MeshVariantIndex(MeshVariant v) {
    const int lights = std::clamp(v.lights, -1, RenderEnvironment::kMaxLights);
    return (v.textured ? 1 : 0) * (RenderEnvironment::kMaxLights + 2) + lights + 1;
}

// Undoes MeshVariantIndex. With blocks of 6, index 9 is textured because 9 >= 6, and has 9 % 6 - 1
// = 2 lights. The index is not checked, so it must lie within 0 to kMeshVariantCount - 1.
MeshVariant MeshVariantAt(int index) {
    const int perTexturing = RenderEnvironment::kMaxLights + 2;
    return {index >= perTexturing, index % perTexturing - 1};
}

ProgramSource MeshProgram(Dialect d, MeshVariant v) {
    // The same clamp as in MeshVariantIndex, so a variant out of range yields the text of the slot
    // it is stored under.
    const int lights = std::clamp(v.lights, -1, RenderEnvironment::kMaxLights);
    // LIGHTS is written as a plain number, -1 included, because the bodies both compare it in #if
    // and use it as the loop bound.
    const std::string defines = std::string("#define TEXTURED ") + (v.textured ? "1" : "0") +
                                "\n#define LIGHTS " + std::to_string(lights) + "\n";
    std::string name = std::string("mesh (") + (v.textured ? "textured" : "untextured") + ", " +
                       (lights < 0 ? std::string("unlit") : std::to_string(lights) + " lights") + ")";
    // The fog text goes ahead of the fragment body, since GLSL needs ApplyFog declared before its
    // use. The vertex stage only hands over the depth.
    return {std::move(name), Text(d, defines, kMeshVertex), Text(d, defines + kFog, kMeshFragment)};
}

ProgramSource ParticleProgram(Dialect d) {
    return {"particle", Text(d, "", kParticleVertex), Text(d, kFog, kParticleFragment)};
}

ProgramSource UiProgram(Dialect d, UiVariant v) {
    const bool filled = v == UiVariant::Filled;
    // Both stages get the define, though only the fragment body tests it. With 0 the fill test is
    // not compiled in at all.
    const std::string defines = std::string("#define UI_FILLED ") + (filled ? "1" : "0") + "\n";
    return {filled ? "UI (filled)" : "UI", Text(d, defines, kUiVertex), Text(d, defines, kUiFragment)};
}

ProgramSource BlitProgram(Dialect d) {
    return {"blit", Text(d, "", kBlitVertex), Text(d, "", kBlitFragment)};
}

// The mesh programs come first and in index order, so entry i below kMeshVariantCount is the
// variant MeshVariantAt(i). The particle, UI and blit programs follow.
std::vector<ProgramSource> AllPrograms(Dialect d) {
    std::vector<ProgramSource> all;
    for (int i = 0; i < kMeshVariantCount; ++i) all.push_back(MeshProgram(d, MeshVariantAt(i)));
    all.push_back(ParticleProgram(d));
    for (int i = 0; i < kUiVariantCount; ++i) all.push_back(UiProgram(d, static_cast<UiVariant>(i)));
    all.push_back(BlitProgram(d));
    return all;
}

namespace {
// Returns the shader even when compilation fails, and the caller must delete it. Messages are
// appended to error, so a failure in the vertex stage is kept when the fragment stage fails too.
GLuint CompileStage(GLenum type, const std::string& text, const char* stage, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* source = text.c_str();
    // A null length array tells GL that the string ends at its NUL, which c_str() provides.
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Longer logs are cut to fit. The zero fill leaves an empty string if the driver writes
        // nothing.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error += std::string("the ") + stage + " shader does not compile: " + log;
    }
    return s;
}
}  // namespace

// Both stages are compiled and the link attempted whatever fails on the way, so error can hold up
// to three messages in one string. The caller owns the returned program and must delete it.
unsigned LinkProgram(const ProgramSource& source, std::string& error) {
    error.clear();
    GLuint p = glCreateProgram();
    GLuint v = CompileStage(GL_VERTEX_SHADER, source.vertex, "vertex", error);
    GLuint f = CompileStage(GL_FRAGMENT_SHADER, source.fragment, "fragment", error);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here; GL frees it once the program itself is
    // deleted, so nobody has to keep the two ids.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        // A stage that did not compile makes the link fail as well, so this text then follows the
        // compiler's message.
        error += std::string("the program does not link: ") + log;
    }
    return p;
}

}  // namespace engine::platform::gl
