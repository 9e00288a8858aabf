#pragma once

#include <chrono>

// Stops a script that runs past its time (the processor time of the thread running it, so that a
// busy machine does not cut a page short; counted in slices, so that a stall charged to the thread
// at once does not cut a short script either). The script engine has no hook of its own for this, so a
// watchdog thread signals the thread running the script once its time is used up; the signal
// leaves the script (back to the run that started it) only when the thread is inside the engine's
// own code and inside a run that may be left, never in the C library, the allocator or native code
// called by the script, which hold locks or objects. A left run leaves the engine's heap in an
// unknown state: its owner drops the heap whole and never touches it again.
class ScriptInterrupt {
public:
    // The engine's machine code, found from any of its functions (after it was loaded).
    static void setEngineCode(const void* engineFunction);

    // What runs on this thread between these two may use `budget` of its processor time; nested,
    // the outermost budget holds.
    static void beginTimed(std::chrono::nanoseconds budget);
    static void endTimed();

    // For tests: adds `time` to this thread's processor time at once, as a stall would.
    static void chargeForTesting(std::chrono::nanoseconds time);

    // Whether a run was left since the outermost timed section began: nothing may touch the heaps
    // of the scripts that were running until that section ends.
    static bool stopped();

    // Runs `body` so that the watchdog may leave it: false when it was left (stopped) past the
    // deadline. `body` and what it calls keep only plain values in their frames.
    static bool run(void (*body)(void*), void* argument);
    template <class Body> static bool run(Body& body)
    {
        return run([](void* b) { (*static_cast<Body*>(b))(); }, &body);
    }

    // Native code called by a script: no run is left while it runs. `resumeRuns` takes what
    // `pauseRuns` answered.
    static bool pauseRuns();
    static void resumeRuns(bool paused);
    // Leaves the innermost run at once, as a stop would (native code called by a script, whose own
    // nested run was stopped). Only with plain values in the frames it leaves.
    [[noreturn]] static void leaveRun();
};
