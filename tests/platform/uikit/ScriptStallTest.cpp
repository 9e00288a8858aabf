// Scripts run on the wall clock of their renderer: the time the application's own methods take
// while a script waits for them is not counted, so that a slow method does not stop a short script;
// a script that runs on is still stopped.
#include "JSContext.h"
#include "ScriptAnswers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// The machine's stand-in: its one method keeps the main thread past a script's whole budget.
class Stall : public JSExport {
public:
    std::map<std::string, Method> exportedMethods() override
    {
        return {{"stall", [](const JSArguments&) {
                     const auto until = std::chrono::steady_clock::now() + JSContext::kScriptTimeBudget +
                                        std::chrono::milliseconds(200);
                     while (std::chrono::steady_clock::now() < until)
                         std::this_thread::sleep_for(std::chrono::milliseconds(10));
                     return JSValue();
                 }}};
    }
};

TEST(ScriptStallTest, AMethodSlowerThanTheBudgetDoesNotStopAShortScript)
{
    auto context = JSContext::create();
    context->setObject(std::make_shared<Stall>(), "Machine");
    EXPECT_EQ(ScriptAnswers::evaluate(context, "Machine.stall(); var s = 0; for (var i = 0; i < 20000; ++i) s += i; s")
                  .toNumber(),
              199990000.0);
    EXPECT_EQ(context->restarts(), 0u);
    ScriptAnswers::evaluate(context, "Machine.stall(); for (;;) {}");
    EXPECT_EQ(context->restarts(), 1u);
}

} // namespace
