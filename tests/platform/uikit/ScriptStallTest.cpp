// Scripts run on the clock of their thread's processor time. Time charged to the thread at once,
// which the script did not run (a stolen virtual processor, a page fault waiting on memory), must
// not stop a short script; a script that runs on is still stopped.
#include "JSContext.h"
#include "internal/ScriptInterrupt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

// The machine's stand-in: its one method charges the calling thread a stall.
class Stall : public JSExport {
public:
    std::map<std::string, Method> exportedMethods() override
    {
        return {{"stall", [](const JSArguments&) {
                     ScriptInterrupt::chargeForTesting(std::chrono::milliseconds(150));
                     return JSValue();
                 }}};
    }
};

TEST(ScriptStallTest, AStallChargedAtOnceDoesNotStopAShortScript)
{
    auto context = JSContext::create();
    context->setObject(std::make_shared<Stall>(), "Machine");
    // The loop after the stall runs some milliseconds, so the watchdog looks at it in the engine.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(
            context->evaluateScript("Machine.stall(); var s = 0; for (var i = 0; i < 20000; ++i) s += i; s").toNumber(),
            199990000.0);
    }
    EXPECT_EQ(context->restarts(), 0u);
    context->evaluateScript("Machine.stall(); for (;;) {}");
    EXPECT_EQ(context->restarts(), 1u);
}

} // namespace
