#pragma once
// "posewall check-levels": proves both level tables and every level they name, printing a table and
// failing, naming level and wall, on anything a player would meet broken.
#include "app/Commands.h"

namespace app {

const Command& CheckLevelsCommand();

}  // namespace app
