#pragma once
// The figure in its three builds: the player's figure with physical body parts, the render-only
// glass figure of the bonus stage, and the flat pose shadow.
#include "engine/core/GameObject.h"

namespace layout {

// Registers the templates "Player" and "GlassPlayer".
void RegisterFigureTemplates();
// The pose shadow of the main scene (inactive until a figure attaches it).
engine::GameObject* BuildPlayerShadow(engine::Transform* parent);

}  // namespace layout
