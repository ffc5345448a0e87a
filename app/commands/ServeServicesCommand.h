#pragma once
// "posewall serve-services": a local server that speaks the analytics collector's and the
// remote-configuration service's APIs, until interrupted. The first line printed gives its address.
#include "app/Commands.h"

namespace app {

const Command& ServeServicesCommand();

}  // namespace app
