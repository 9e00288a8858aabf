/*
 * Plays short scripts of steps against a PageCallRation and checks the answer to each call on the
 * way. Every script starts with a fresh ration, while wait steps move the fixture's clock, which
 * runs on from one script to the next. The answer expected travels inside the call step itself,
 * and the refusals expected are added up and compared with the ration's own count at the end.
 */
#include "PlatformTest.h"

#include "internal/web/PageCallRation.h"

#include <string>
#include <vector>

namespace {

// One step of a page's life: a call it makes (and whether it goes through), a tap, time passing,
// its view coming onto or leaving a window, or its screen closing.
struct Step {
    enum Kind { Call, Tap, Wait, Show, Hide, Close } kind;
    // Read for Wait steps only, as `admitted` is for Call steps only; the other kinds leave both
    // at their defaults.
    double seconds = 0;
    bool admitted = false;
};

Step call(bool admitted)
{
    return {Step::Call, 0, admitted};
}
Step wait(double seconds)
{
    return {Step::Wait, seconds};
}
const Step tapStep{Step::Tap};
const Step show{Step::Show};
const Step hide{Step::Hide};
const Step closeStep{Step::Close};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

class PageCallRationTest : public PlatformTest {};

TEST_F(PageCallRationTest, AdmitsOneCallForEachTapOrSecondAndNoneOffScreenOrClosed)
{
    // In the second script calls come at 0, 1, 1.5 and 2 seconds. The one at 1.5 is refused, yet
    // the one at 2 goes through, so a refused call does not start the second again. In the third,
    // two taps in a row still let only one call through: taps do not add up.
    const std::vector<Case> cases = {
        {"a burst: only its first call", {call(true), call(false), call(false), wait(0.5), call(false)}},
        {"one call a second", {call(true), wait(1), call(true), wait(0.5), call(false), wait(0.5), call(true)}},
        {"a tap lets the next call through, once",
         {call(true), tapStep, call(true), call(false), tapStep, tapStep, call(true), call(false)}},
        {"a page never on a window is held by time and taps", {tapStep, call(true), wait(1), call(true)}},
        {"a page off its window calls nothing",
         {show, call(true), hide, wait(5), tapStep, call(false), show, wait(1), call(true)}},
        {"a closed page calls nothing, taps or not", {show, call(true), closeStep, wait(5), tapStep, call(false)}},
    };
    for (const Case& c : cases) {
        PageCallRation ration;
        size_t index = 0;
        uint64_t refused = 0;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Call:
                EXPECT_EQ(ration.admit("AndroidView.FromJs"), step.admitted) << c.what << ", step " << index;
                refused += step.admitted ? 0 : 1;
                break;
            case Step::Tap:
                ration.noteTap();
                break;
            case Step::Wait:
                clock->advance(step.seconds);
                break;
            case Step::Show:
            case Step::Hide:
                ration.setOnScreen(step.kind == Step::Show);
                break;
            case Step::Close:
                ration.close();
                break;
            }
            ++index;
        }
        EXPECT_EQ(ration.dropped(), refused) << c.what;
    }
}

} // namespace
