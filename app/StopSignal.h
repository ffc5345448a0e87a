#pragma once
// SIGTERM and SIGINT as a request to stop: the frame in progress finishes and the run ends as a clean
// end does (the session ended, the summary printed), then the program exits with 128 + the signal. A
// second signal while the first is being answered ends the process at once, as if none were caught.
namespace app {

// Main thread, once, before the frames begin.
void CatchStopSignals();
// The signal asked to stop, 0 while none has.
int StopSignal();
// Its name ("SIGTERM"), for the line that says why the run ended.
const char* StopSignalName(int signal);

}  // namespace app
