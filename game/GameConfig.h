#pragma once
// Tuning values of the flow controller.

struct GameConfig {
    // Strength of a camera shake.
    float ShakeForce = 3.f;
};

// An empty asset type the level resources may refer to.
struct LevelAssets {};
