#pragma once
// Whether the stand-ins keep in memory what they were asked (analytics events, remote config events,
// vibrations, toasts, runnables), for the tests and tools that read it back. Kept by default. The
// game turns it off: their log files are its record, and a session of thousands of levels must not
// grow by everything it ever sent. Main thread only.
namespace sdk_common {

void KeepRecords(bool keep);
bool KeepingRecords();

}  // namespace sdk_common
