#pragma once
// The pieces a level resource is built from: wall frames and blocks, gems, combo breakers, glass
// figures in their pass zones and the chest.
namespace layout {

void RegisterPropTemplates();

}  // namespace layout
