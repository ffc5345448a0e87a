/*
 * Pairs of vertex and fragment sources for world geometry, particles, UI and blits, held as string
 * constants to be compiled at run time. Within a pair, each value the fragment stage reads is
 * written by the vertex stage under the same name and type, so both must change together.
 * Attribute locations are fixed in the text, and vertex buffers have to follow them. The mesh and
 * particle pairs pass the distance in front of the camera, -view.z, to a shared fog function. The
 * UI pair passes its fill settings flat, so one vertex of each triangle supplies them, and drops
 * pixels outside the fill.
 */
#pragma once
// The GLSL 3.30 programs of the GL backend.

namespace engine::platform::shaders {

// Meshes and sprites, one instance per object: a model matrix and a colour per instance.
inline constexpr const char* kMeshVertex = R"(#version 330 core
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
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vUv = aUv;
    vColor = aColor;
    vDepth = -view.z;
    gl_Position = uProjection * view;
}
)";

// Fog shared by every world-space program.
#define POSEWALL_FOG_GLSL                                                                       \
    "uniform int uFogMode;\n"                                                                   \
    "uniform vec4 uFogColor;\n"                                                                 \
    "uniform vec3 uFogParams;\n"                                                                \
    "vec3 ApplyFog(vec3 c, float d) {\n"                                                        \
    "    if (uFogMode == 0) return c;\n"                                                        \
    "    float f;\n"                                                                            \
    "    if (uFogMode == 1) f = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4);\n" \
    "    else if (uFogMode == 2) f = exp(-uFogParams.x * d);\n"                                 \
    "    else { float e = uFogParams.x * d; f = exp(-e * e); }\n"                               \
    "    return mix(uFogColor.rgb, c, clamp(f, 0.0, 1.0));\n"                                   \
    "}\n"

// Adjacent literals are joined here, and the version line must stay first because GLSL allows only
// comments and white space before it. Light directions point from the light towards the surface
// and are not normalized here, so they must arrive with unit length; uLightCount may not exceed 4,
// the size of both arrays. With n = (0,1,0), a direction of (0,-1,0) gives the full light colour,
// while (0,1,0) gives -1, clamped to 0. Fog comes after lighting and leaves alpha alone: in mode 1
// with y = 10, z = 30 and depth 20, f is 0.5, half surface colour and half fog.
inline constexpr const char* kMeshFragment = "#version 330 core\n" POSEWALL_FOG_GLSL R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
out vec4 outColor;
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    vec3 rgb = base.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        // Faces seen from behind (a quad's back) are lit as their front.
        if (!gl_FrontFacing) n = -n;
        vec3 light = uAmbient;
        for (int i = 0; i < uLightCount; ++i)
            light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
        rgb *= light;
    }
    outColor = vec4(ApplyFog(rgb, vDepth), base.a);
}
)";

// Particles: a camera-facing soft disc per particle.
inline constexpr const char* kParticleVertex = R"(#version 330 core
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

// The corner runs from -1 to 1 on both axes, so r is 0 at the centre, 1 at the middle of each side
// and about 1.41 at the quad's corners. Alpha is kept whole up to r = 0.6 and fades to nothing at
// 1; at r = 0.8 smoothstep gives 0.5, so half of it remains. The discard keeps the empty corners
// from writing colour or depth.
inline constexpr const char* kParticleFragment = "#version 330 core\n" POSEWALL_FOG_GLSL R"(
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
inline constexpr const char* kUiVertex = R"(#version 330 core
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
inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in vec4 vFill;
uniform sampler2D uTexture;
out vec4 outColor;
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
void main() {
    int method = int(vFill.y + 0.5) - 1;
    if (method >= 0 && (vFill.z <= 0.0 || !Filled(vUv, method, vFill.z))) discard;
    vec4 t = texture(uTexture, vUv);
    if (vFill.x > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    outColor = vColor * t;
}
)";

// Blits: the source over the whole target, tinted, optionally mixed with a second texture.
inline constexpr const char* kBlitVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kBlitFragment = R"(#version 330 core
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

#undef POSEWALL_FOG_GLSL

}  // namespace engine::platform::shaders
