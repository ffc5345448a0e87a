#pragma once
// The scenes of the game, built in code.
namespace layout {

// Registers the scenes "Launch" and "Main" and every template the game instantiates.
void RegisterScenes();
// The templates alone (figure, props, screens), for tools that build levels without the scenes.
void RegisterTemplates();
// The launch scene the program starts in.
void RegisterLaunchScene();

}  // namespace layout
