// A page's scripts run in a script renderer of their context's own: a process apart from the
// application, keeping the context's globals from every other context's. A renderer that is
// killed, or that sends what does not add up, is dropped; the context starts again in a new one,
// with the application's objects in place.
#include "JSContext.h"
#include "ScriptAnswers.h"
#include "StandInRenderer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class Counter : public JSExport {
public:
    int calls = 0;
    std::map<std::string, Method> exportedMethods() override
    {
        return {{"call", [this](const JSArguments& arguments) {
                     ++calls;
                     return JSValue::number(arguments[0].toNumber() + 1);
                 }}};
    }
};

TEST(ScriptRendererTest, ContextsRunApartFromTheApplicationAndFromEachOther)
{
    auto first = JSContext::create();
    auto second = JSContext::create();
    auto counter = std::make_shared<Counter>();
    first->setObject(counter, "AndroidView");
    ScriptAnswers::evaluate(first, "var kept = '北京';");
    EXPECT_EQ(ScriptAnswers::evaluate(first, "kept").toString(), "北京");
    EXPECT_EQ(ScriptAnswers::evaluate(second, "typeof kept").toString(), "undefined");
    EXPECT_EQ(ScriptAnswers::evaluate(second, "typeof AndroidView").toString(), "undefined");
    EXPECT_EQ(ScriptAnswers::evaluate(first, "AndroidView.call(41)").toNumber(), 42);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_GT(first->rendererPid(), 0);
    EXPECT_NE(first->rendererPid(), getpid());
    EXPECT_NE(first->rendererPid(), second->rendererPid());
}

TEST(ScriptRendererTest, AKilledRendererLeavesAFreshContextWithTheInstalledObjects)
{
    auto context = JSContext::create();
    auto counter = std::make_shared<Counter>();
    context->setObject(counter, "AndroidView");
    context->setValue(JSValue::string("值"), "kept");
    ASSERT_TRUE(ScriptAnswers::settle(context));
    const pid_t renderer = context->rendererPid();
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(kill(renderer, SIGKILL), 0);
    EXPECT_TRUE(ScriptAnswers::evaluate(context, "kept").isUndefined());
    EXPECT_TRUE(context->exception().has_value());
    EXPECT_EQ(context->restarts(), 1u);
    EXPECT_EQ(ScriptAnswers::evaluate(context, "typeof kept").toString(), "undefined");
    EXPECT_EQ(ScriptAnswers::evaluate(context, "AndroidView.call(1)").toNumber(), 2);
    EXPECT_NE(context->rendererPid(), renderer);
}

double threadProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The application's thread waits for a script that never ends, without running it: past the
// budget its renderer is killed.
TEST(ScriptRendererTest, AScriptThatNeverEndsCostsTheApplicationsThreadNoProcessorTime)
{
    auto context = JSContext::create();
    ASSERT_EQ(ScriptAnswers::evaluate(context, "1 + 1").toNumber(), 2);
    const double before = threadProcessorSeconds();
    EXPECT_TRUE(ScriptAnswers::evaluate(context, "for (;;) {}").isUndefined());
    EXPECT_LT(threadProcessorSeconds() - before, 0.05);
    EXPECT_EQ(context->restarts(), 1u);
}

// A stand-in for the renderer program: it says it is ready, answers the first message as done and
// the next with `reply` (printf escapes; $id is the message's id), then reads on.
class GarbledRenderer : public StandInRenderer {
public:
    explicit GarbledRenderer(const std::string& reply)
        : StandInRenderer("printf '\\005\\000\\000\\000\\113\\000\\000\\000\\000' >&3\nnext\n"
                          "printf \"\\015\\000\\000\\000\\112$id\\000\\000\\000\\000\\000\\000\\000\\000\" >&3\nnext\n"
                          "printf \"" +
                          reply + "\" >&3")
    {
    }
};

TEST(ScriptRendererTest, ARendererSendingWhatDoesNotAddUpIsDropped)
{
    struct Case {
        const char* what;
        const char* reply;
    };
    const std::vector<Case> cases = {
        {"an outcome neither thrown nor not", "\\011\\000\\000\\000\\112$id\\007\\000\\000\\000"},
        {"an answer nobody asked for",
         "\\025\\000\\000\\000\\101\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000"
         "\\000\\000\\000\\000\\000\\000\\000\\000"},
        {"a call with more arguments than any",
         "\\040\\000\\000\\000\\111$id\\013\\000\\000\\000AndroidView\\004\\000\\000\\000call"
         "\\377\\377\\377\\377"},
        {"a value of no type", "\\015\\000\\000\\000\\112$id\\000\\000\\000\\000\\011\\000\\000\\000"},
        {"a frame longer than any", "\\377\\377\\377\\377\\112"},
        {"a value cut short",
         "\\021\\000\\000\\000\\112$id\\000\\000\\000\\000\\004\\000\\000\\000\\377\\377\\000\\000"},
    };
    for (const Case& c : cases) {
        auto counter = std::make_shared<Counter>();
        auto context = JSContext::create();
        {
            GarbledRenderer garbled(c.reply);
            context->setObject(counter, "AndroidView");
            EXPECT_TRUE(ScriptAnswers::evaluate(context, "AndroidView.call(1)").isUndefined()) << c.what;
            EXPECT_EQ(context->restarts(), 1u) << c.what;
            EXPECT_TRUE(context->exception().has_value()) << c.what;
            EXPECT_EQ(counter->calls, 0) << c.what;
        }
        // The next renderer is the program's own, with the application's objects in place.
        EXPECT_EQ(ScriptAnswers::evaluate(context, "AndroidView.call(1)").toNumber(), 2) << c.what;
        EXPECT_EQ(counter->calls, 1) << c.what;
    }
}

} // namespace
