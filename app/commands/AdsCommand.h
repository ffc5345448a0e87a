#pragma once
// "posewall ads": the waterfalls and interstitial rule a country would get from the build settings
// and optional remote documents.
#include "app/Commands.h"

namespace app {

const Command& AdsCommand();

}  // namespace app
