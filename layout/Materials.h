#pragma once
// The shared materials of the game's 3D content, one per kind of surface; renderers that recolour
// themselves take their own copy (Renderer::material).
#include <memory>
#include <string_view>

#include "engine/render/Material.h"

namespace layout {

// "Figure", "Shadow", "Glass", "Wall", "Gem", "Breaker", "Chest", "Lid", "Effect"; an unknown name
// gives a plain white material.
std::shared_ptr<engine::Material> SharedMaterial(std::string_view name);

}  // namespace layout
