#pragma once

#include <cstddef>

// The processor time the layout may take for a page's one step (reading and styling the page,
// laying it out, drawing a frame): past it the step is stopped by the exception `Exceeded`, thrown
// from the elements' styling, layout and drawing (see WatchedElement.h) and caught by the page.
// Steps that share one budget (a page's reading, styling and first layout) draw from an account of
// seconds left. Main thread only; one step at a time.
class LayoutBudget {
public:
    struct Exceeded {};

    // Stops a step of the layout past `seconds` of the thread's processor time from now, while
    // it is in scope.
    class Step {
    public:
        explicit Step(double seconds);
        // At most `seconds`, and at most what is left in `account`, which the step's time is
        // taken from when it ends.
        Step(double seconds, double& account);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        double m_start;
        double* m_account = nullptr;
    };

    // Throws Exceeded once the step's time is past.
    static void check();
    // The thread's processor time, in seconds.
    static double now();
};
