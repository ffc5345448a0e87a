#pragma once
// The scenes of the game, built in code.
namespace layout {

// Registers "Main" (the long-lived services) with the scene manager.
void RegisterScenes();

}  // namespace layout
