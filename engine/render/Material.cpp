/*
 * Keeps a material's properties in one name-value list per type, searched linearly. A name is
 * unique within its list but may occur in several. Setters bump the version even when the value
 * stays the same, and getters answer a missing name with a default, so only HasProperty tells
 * unset from set.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {
namespace {
template <class V>
auto FindProp(V& list, std::string_view property) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == property; });
}
template <class V, class T>
void SetProp(V& list, std::string_view property, T value) {
    // Overwriting in place keeps the first-set order.
    auto it = FindProp(list, property);
    if (it != list.end())
        it->second = std::move(value);
    else
        list.emplace_back(std::string(property), std::move(value));
}
}  // namespace

// name is declared before shader, so it copies the string before shader moves it away.
Material::Material(std::string shaderName) : name(shaderName), shader(std::move(shaderName)) {}

void Material::SetColor(std::string_view property, Color c) {
    SetProp(m_colors, property, c);
    ++m_version;
}

Color Material::GetColor(std::string_view property) const {
    auto it = FindProp(m_colors, property);
    return it != m_colors.end() ? it->second : Color::white();
}

void Material::SetFloat(std::string_view property, float v) {
    SetProp(m_floats, property, v);
    ++m_version;
}

float Material::GetFloat(std::string_view property) const {
    auto it = FindProp(m_floats, property);
    return it != m_floats.end() ? it->second : 0.f;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> t) {
    SetProp(m_textures, property, std::move(t));
    ++m_version;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    auto it = FindProp(m_textures, property);
    return it != m_textures.end() ? it->second : nullptr;
}

bool Material::HasProperty(std::string_view property) const {
    return FindProp(m_colors, property) != m_colors.end() || FindProp(m_floats, property) != m_floats.end() ||
           FindProp(m_textures, property) != m_textures.end();
}

std::shared_ptr<Material> Material::Clone() const {
    // Textures stay shared with the original; only the pointers are copied.
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    copy->m_version = 0;
    return copy;
}

}  // namespace engine
