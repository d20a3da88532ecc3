#pragma once

namespace mirello {

// What outlives an engine: the shared random generator (the app seeds it before its engine), and
// what a worker thread may reach at any time: the log, the gate where workers' answers wait (the
// web requests' worker hands its answers in there), the work posted while no engine runs, the
// remote configuration's shared service and its worker, and the states of the local ad network,
// the OS bridge, the usage report and the service settings.
// Everything an engine keeps for its parts goes with it (EngineServices); the game's static
// records have their own reset (the records table).
class ProcessState {
public:
    // Every one of them back to a fresh process's: the generator at seed 0, the log's console to
    // its default, no answer held at the gate, no work posted, no remote configuration service (the
    // next use makes one from the settings), the ad network unconfigured, no link or install hooks
    // and an empty clipboard of the process's own, no recent usage events, the shipped service
    // settings and no data folder. Main thread, with no engine running; the test base calls it
    // before and after every test. Workers of services that go are stopped and joined first.
    static void ResetForTests();
};

}  // namespace mirello
