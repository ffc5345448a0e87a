#pragma once
// The ad networks' answers arrive through the stand-ins' shared main-thread queue.
#include "sdk/common/MainThread.h"

namespace adsim {
using MainThread = sdk_common::MainThread;
}  // namespace adsim
