#pragma once
// "posewall analytics-batch": the accepted events of the data folder's analytics event log as the
// collector's request body, with the Authorization value to post it with. Nothing is sent.
#include "app/Commands.h"

namespace app {

const Command& AnalyticsBatchCommand();

}  // namespace app
