/*
 * These static accessors keep no state of their own: fog, ambient light and colour space are read
 * and written straight in the RenderEnvironment of the current world's RenderSystem, the struct
 * that RenderSystem::Render hands to the backend at BeginFrame. Screen sizes come from the device
 * profile instead.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/core/DeviceProfile.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {
// Looked up on every call, since the current world can change; even a getter adds the render
// system when the world has none.
RenderEnvironment& Env() {
    return World::Current().GetOrAddSystem<RenderSystem>().environment();
}
}  // namespace

bool RenderSettings::fog() {
    return Env().fog;
}
void RenderSettings::SetFog(bool on) {
    Env().fog = on;
}
Color RenderSettings::fogColor() {
    return Env().fogColor;
}
void RenderSettings::SetFogColor(Color c) {
    Env().fogColor = c;
}
FogMode RenderSettings::fogMode() {
    return Env().fogMode;
}
void RenderSettings::SetFogMode(FogMode m) {
    Env().fogMode = m;
}
float RenderSettings::fogDensity() {
    return Env().fogDensity;
}
void RenderSettings::SetFogDensity(float d) {
    Env().fogDensity = d;
}
float RenderSettings::fogStartDistance() {
    return Env().fogStartDistance;
}
void RenderSettings::SetFogStartDistance(float d) {
    Env().fogStartDistance = d;
}
float RenderSettings::fogEndDistance() {
    return Env().fogEndDistance;
}
void RenderSettings::SetFogEndDistance(float d) {
    Env().fogEndDistance = d;
}
Color RenderSettings::ambientLight() {
    return Env().ambientLight;
}
void RenderSettings::SetAmbientLight(Color c) {
    Env().ambientLight = c;
}

ColorSpace QualitySettings::activeColorSpace() {
    return Env().colorSpace;
}
void QualitySettings::SetActiveColorSpace(ColorSpace c) {
    // Anything but Linear, Uninitialized included, is stored as Gamma.
    Env().colorSpace = c == ColorSpace::Linear ? ColorSpace::Linear : ColorSpace::Gamma;
}

int Screen::width() {
    // A profile size of 0 or less reads as 1, so callers can divide by it.
    return std::max(DeviceProfile::Current().screenWidth, 1);
}
int Screen::height() {
    return std::max(DeviceProfile::Current().screenHeight, 1);
}

}  // namespace engine
