/*
 * Holds one process-wide flag, true until KeepRecords changes it.
 */
#include "sdk/common/Records.h"

namespace sdk_common {
namespace {
bool g_keep = true;
}

void KeepRecords(bool keep) {
    g_keep = keep;
}
bool KeepingRecords() {
    return g_keep;
}

}  // namespace sdk_common
