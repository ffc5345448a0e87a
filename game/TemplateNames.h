#pragma once
// Names of the templates the game instantiates; the layout registers a builder under each.
#include <string_view>

namespace TemplateNames {
// The figure with its physical body parts and PlayerContral.
inline constexpr std::string_view Player = "Player";
// A render-only figure for the bonus stage, with GlassPlayer.
inline constexpr std::string_view GlassPlayer = "GlassPlayer";
// A wall's frame: pass zone, body and PropComplete; its solid parts are added by the level.
inline constexpr std::string_view Wall = "Wall";
// One solid box of a wall (unit size, scaled by the level).
inline constexpr std::string_view WallBlock = "WallBlock";
inline constexpr std::string_view Gem = "Gem";
inline constexpr std::string_view ComboBreaker = "ComboBreaker";
// A glass figure in its pass zone.
inline constexpr std::string_view GlassProp = "GlassProp";
inline constexpr std::string_view WoedenChest = "WoedenChest";
// The flying gem icon of the interface.
inline constexpr std::string_view GemIcon = "GemIcon";
}  // namespace TemplateNames
