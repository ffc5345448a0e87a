#pragma once
// A material: a shader name and its named properties (colours, floats, textures). Materials are
// shared between renderers; a renderer that changes its own material gets a copy first (see
// Renderer::material), so one renderer's colour never shows on another.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
public:
    explicit Material(std::string shaderName = "Standard");

    std::string name;
    std::string shader;
    // Lower queues draw first; the backend sorts by it within a camera.
    int renderQueue = 2000;

    // The main colour "_Color"; white when not set.
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    // The main texture "_MainTex".
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    void SetColor(std::string_view property, Color c);
    // White when the property is not set, as an unset colour reads in shaders.
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    // 0 when not set.
    float GetFloat(std::string_view property) const;
    void SetInt(std::string_view property, int v) { SetFloat(property, static_cast<float>(v)); }
    int GetInt(std::string_view property) const { return static_cast<int>(GetFloat(property)); }
    void SetTexture(std::string_view property, std::shared_ptr<Texture> t);
    // None when not set.
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    // Properties in the order they were first set (backends upload them in this order).
    const std::vector<std::pair<std::string, Color>>& colors() const { return m_colors; }
    const std::vector<std::pair<std::string, float>>& floats() const { return m_floats; }
    const std::vector<std::pair<std::string, std::shared_ptr<Texture>>>& textures() const {
        return m_textures;
    }

    // Bumped on every property change; lets a backend skip unchanged uploads.
    uint32_t version() const { return m_version; }

    // A separate material with the same shader and properties, named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

private:
    std::vector<std::pair<std::string, Color>> m_colors;
    std::vector<std::pair<std::string, float>> m_floats;
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> m_textures;
    uint32_t m_version = 0;
};

}  // namespace engine
