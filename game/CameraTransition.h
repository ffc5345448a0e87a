#pragma once
// Blends the picture of a second camera over this camera's: the second camera draws into a
// texture of the screen's size, and this camera's image goes to the screen through the blend
// material, which samples that texture too.
//
// What a drawing backend needs to draw the blend (the material's shader, kShader):
//  - "_MainTex": the blit's source, the picture this camera drew;
//  - "_SecondTex": the second camera's picture (set on first use);
//  - "_Blend": 0 shows this camera's picture, 1 the second camera's, between them a linear mix;
//  - pass 0 when the project renders in gamma colour space, pass 1 in linear space.
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"

class CameraTransition final : public engine::Behaviour, public engine::RenderImageHandler {
public:
    static constexpr std::string_view kShader = "CameraTransition";
    static constexpr std::string_view kSecondTex = "_SecondTex";
    static constexpr std::string_view kBlend = "_Blend";
    // The second camera's texture: depth bits and samples per pixel.
    static constexpr int kDepthBits = 16;
    static constexpr int kAntiAliasing = 2;

    CameraTransition() : Behaviour(FrameHooks::Unused) {}

    std::shared_ptr<engine::Material> material;
    engine::Ref<engine::Camera> SecondCamera;
    // Made on first use.
    std::shared_ptr<engine::RenderTexture> renderTexture;

    // A blend material of kShader showing this camera's picture alone.
    static std::shared_ptr<engine::Material> MakeMaterial();

    // The material's "_Blend" (0 without a material).
    float Blend() const;
    // Clamped to [0, 1]; nothing without a material.
    void SetBlend(float blend);
    // Moves "_Blend" to end over duration seconds of game time; ends with this component. An
    // inactive handle without a material.
    engine::Tween TweenBlend(float end, float duration);

    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination) override;
};
