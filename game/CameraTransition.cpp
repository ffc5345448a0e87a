/*
 * Draws each rendered image through the blend material, or copies it unchanged while the material
 * or the second camera is missing. The blend amount lives in the material itself, which Blend,
 * SetBlend and TweenBlend share. The first image with both parts present makes the second camera's
 * texture and connects it to material and camera.
 */
#include "game/CameraTransition.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tweening.h"

std::shared_ptr<engine::Material> CameraTransition::MakeMaterial() {
    auto m = std::make_shared<engine::Material>(std::string(kShader));
    m->name = "CameraTransition";
    m->SetFloat(kBlend, 0.f);
    return m;
}

float CameraTransition::Blend() const {
    return material ? material->GetFloat(kBlend) : 0.f;
}

void CameraTransition::SetBlend(float blend) {
    if (material) material->SetFloat(kBlend, engine::Mathf::Clamp01(blend));
}

// Each step is clamped on its way to the material, so an end of 1.5 shows as 1.
engine::Tween CameraTransition::TweenBlend(float end, float duration) {
    if (!material) {
        engine::Log::Warning("CameraTransition: no material to blend on '" + name() + "'");
        return {};
    }
    // The tween holds the material it drives, so it stays valid however long it runs.
    return engine::Tweens::To([m = material] { return m->GetFloat(kBlend); },
                              [m = material](float v) { m->SetFloat(kBlend, engine::Mathf::Clamp01(v)); },
                              end, duration)
        .SetTarget(this);
}

void CameraTransition::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination) {
    if (!material || !SecondCamera) {
        // Without the blend's parts the picture goes through unchanged rather than not at all.
        engine::Graphics::Blit(source, destination);
        return;
    }
    // Runs while renderTexture is empty; clearing it makes the next image build a texture of the
    // current screen size and connect it anew.
    if (!renderTexture) {
        renderTexture = std::make_shared<engine::RenderTexture>(
            engine::Screen::width(), engine::Screen::height(), kDepthBits,
            engine::RenderTextureFormat::ARGB32, engine::RenderTextureReadWrite::Default);
        renderTexture->SetAntiAliasing(kAntiAliasing);
        material->SetTexture(kSecondTex, renderTexture);
        SecondCamera->targetTexture = renderTexture;
    }
    const int pass = engine::QualitySettings::activeColorSpace() == engine::ColorSpace::Linear ? 1 : 0;
    engine::Graphics::Blit(source, destination, material.get(), pass);
}
