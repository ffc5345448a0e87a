#pragma once
// Scene-wide drawing settings (fog, ambient light), the project's colour space, and the screen's
// size. Fog and ambient belong to the current world, so every world (and test) starts from the
// defaults.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

enum class FogMode : int { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class ColorSpace : int { Uninitialized = -1, Gamma = 0, Linear = 1 };

// A directional light as the backend sees it: the direction light travels in, world space.
struct DirectionalLightData {
    Vector3 direction{0.f, 0.f, 1.f};
    Color color = Color::white();
    float intensity = 1.f;
};

// What the backend needs to light and fog a frame.
struct RenderEnvironment {
    static constexpr int kMaxLights = 4;

    bool fog = false;
    Color fogColor = Color::gray();
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0.f;
    float fogEndDistance = 300.f;
    Color ambientLight = Color{0.2f, 0.2f, 0.2f, 1.f};
    ColorSpace colorSpace = ColorSpace::Gamma;
    // Filled by the render system at the start of each frame from the enabled directional lights
    // (the first kMaxLights in the order they were enabled); none lights a frame by ambient alone.
    int lightCount = 0;
    DirectionalLightData lights[kMaxLights];
};

class RenderSettings {
public:
    static bool fog();
    static void SetFog(bool on);
    static Color fogColor();
    static void SetFogColor(Color c);
    static FogMode fogMode();
    static void SetFogMode(FogMode m);
    static float fogDensity();
    static void SetFogDensity(float d);
    static float fogStartDistance();
    static void SetFogStartDistance(float d);
    static float fogEndDistance();
    static void SetFogEndDistance(float d);
    static Color ambientLight();
    static void SetAmbientLight(Color c);
};

// The colour space is a setting of the build; it starts as Gamma and the app sets it from the
// build settings before drawing.
class QualitySettings {
public:
    static ColorSpace activeColorSpace();
    static void SetActiveColorSpace(ColorSpace c);
};

// The device screen in pixels, from the device profile.
class Screen {
public:
    static int width();
    static int height();
};

}  // namespace engine
