// The older request core: envelope unwrapping, no headers, and its 10-second time-out.
#include "PlatformTest.h"
#include "StubServer.h"

#include "net/AFNetworkCore.h"
#include "net/AppSecrets.h"
#include "net/NXNetworkCore.h"
#include "net/RequestSigning.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Drives NXNetworkCore against a local stub server and checks how it turns a reply's envelope into
// a success with message and payload, or into an error. Most tests set the reply with answer(),
// call send(), and read the shared OlderOutcome, the request the stub recorded, or lastTask. The
// core has two entry points, with and without an explicit time limit, and they treat code 600
// differently. The slow-server test builds its own task, because send() would wait for an answer
// that the server holds back.
struct OlderOutcome {
    bool done = false;
    int calls = 0;
    bool success = false;
    long code = 0;
    std::string message;
    nlohmann::json payload;
};

class OlderCoreTest : public PlatformTest {
protected:
    // Without a timeout this takes the entry point with the default limit; with one it takes the
    // other overload. The choice matters beyond the limit itself, since 600 is a failure in the
    // first and a success in the second.
    std::shared_ptr<OlderOutcome> send(const nlohmann::json& parameters, std::optional<long> timeout = std::nullopt)
    {
        auto outcome = std::make_shared<OlderOutcome>();
        auto success = [outcome](const std::string& message, const nlohmann::json& payload) {
            outcome->success = true;
            outcome->message = message;
            outcome->payload = payload;
            outcome->calls++;
            outcome->done = true;
        };
        auto failure = [outcome](const NSError& error) {
            // Only a failure sets the code, so it stays 0 in successful cases and the table can
            // compare it in every row.
            outcome->code = error.code;
            outcome->message = error.localizedDescription;
            outcome->calls++;
            outcome->done = true;
        };
        auto task = timeout ? NXNetworkCore::sharedCore().dataTaskWithMethod("POST", stub.url("/travonix/old"),
                                                                             parameters, *timeout, success, failure)
                            : NXNetworkCore::sharedCore().dataTaskWithMethod("POST", stub.url("/travonix/old"),
                                                                             parameters, success, failure);
        // Kept so that a test can read the request's time limit after the task has ended.
        lastTask = task;
        task->resume();
        EXPECT_TRUE(waitFor([outcome] { return outcome->done; }));
        NSRunLoop::mainRunLoop().drain();
        EXPECT_EQ(outcome->calls, 1);
        return outcome;
    }

    // Sets the reply for every request until the next call replaces it.
    void answer(const std::string& body, int status = 200)
    {
        stub.setResponder([body, status](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            // The newer core would take this 7 as a refusal, so any success here shows that the
            // header was ignored.
            response.set_header("x-travonix-res", "7/0///1"); // never consulted by this core
            response.set_content(body, "application/json");
        });
    }

    StubServer stub;
    std::shared_ptr<NSURLSessionDataTask> lastTask;
};

TEST_F(OlderCoreTest, EnvelopeDecidesTheHandler)
{
    struct Case {
        const char* name;
        std::string body;
        bool success;
        long code;
        std::string message;
    };
    // Success needs the text "0" exactly. Other codes may be numbers or numeric text, so 5 and
    // "600" both arrive as the error's code along with the server's message. An absent code, a
    // number 0, false or "x" makes the whole envelope bad, and the core's own code and text
    // replace the server's. The deeply nested payload must end the same way rather than exhaust
    // the stack.
    const std::vector<Case> cases = {
        {"text 0 with array", R"({"resultCode":"0","resultMsg":"ok","msg":[1,2]})", true, 0, "ok"},
        {"number 5", R"({"resultCode":5,"resultMsg":"不可以"})", false, 5, "不可以"},
        {"600 is a failure here", R"({"resultCode":"600","resultMsg":"暂无数据"})", false, 600, "暂无数据"},
        {"absent code is a bad reply", R"({"resultMsg":"ok","msg":{"a":1}})", false, NXNetworkCore::kBadEnvelopeCode,
         NXNetworkCore::kBadEnvelopeText},
        {"a number 0 is not the text 0", R"({"resultCode":0,"resultMsg":"ok","msg":[1]})", false,
         NXNetworkCore::kBadEnvelopeCode, NXNetworkCore::kBadEnvelopeText},
        {"false is not the text 0", R"({"resultCode":false,"msg":[1]})", false, NXNetworkCore::kBadEnvelopeCode,
         NXNetworkCore::kBadEnvelopeText},
        {"code that is no number is a bad reply", R"({"resultCode":"x","msg":"p"})", false,
         NXNetworkCore::kBadEnvelopeCode, NXNetworkCore::kBadEnvelopeText},
        {"not JSON", "<html>oops</html>", false, NXNetworkCore::kBadEnvelopeCode, NXNetworkCore::kBadEnvelopeText},
        {"JSON but not an object", "[1,2,3]", false, NXNetworkCore::kBadEnvelopeCode, NXNetworkCore::kBadEnvelopeText},
        {"empty body", "", false, NXNetworkCore::kBadEnvelopeCode, NXNetworkCore::kBadEnvelopeText},
        {"payload nested 100,000 levels",
         R"({"resultCode":"0","msg":)" + std::string(100000, '[') + std::string(100000, ']') + "}", false,
         NXNetworkCore::kBadEnvelopeCode, NXNetworkCore::kBadEnvelopeText},
    };
    for (const auto& c : cases) {
        answer(c.body);
        auto outcome = send({{"a", "1"}});
        EXPECT_EQ(outcome->success, c.success) << c.name;
        EXPECT_EQ(outcome->code, c.code) << c.name;
        EXPECT_EQ(outcome->message, c.message) << c.name;
    }
    // The table does not look at the payload, so one more call checks that msg arrives as it was
    // sent.
    answer(R"({"resultCode":"0","resultMsg":"ok","msg":[1,2]})");
    EXPECT_EQ(send({})->payload, nlohmann::json::array({1, 2}));
}

TEST_F(OlderCoreTest, TimeoutVariantCountsSixHundredAsSuccess)
{
    answer(R"({"resultCode":"600","resultMsg":"暂无数据"})");
    // 10 seconds is also the default limit, so the different outcome for 600 comes from the
    // overload and not from the number.
    auto outcome = send({}, 10);
    EXPECT_TRUE(outcome->success);
    EXPECT_EQ(outcome->message, "暂无数据");
    EXPECT_EQ(lastTask->originalRequest().timeoutInterval, 10.0);
}

TEST_F(OlderCoreTest, HTTPFailureCarriesTheClientsCodeAndText)
{
    // The envelope claims success, but the 503 status must win.
    answer(R"({"resultCode":"0"})", 503);
    auto outcome = send({});
    EXPECT_FALSE(outcome->success);
    EXPECT_NE(outcome->code, 0);
    EXPECT_FALSE(outcome->message.empty());
}

TEST_F(OlderCoreTest, NamesTheCallerAndSignsWithItsOwnSecret)
{
    clock->setNow(1800000000.0);
    answer(R"({"resultCode":"0"})");
    const nlohmann::json parameters = {{"userId", "42"}, {"type", "1"}};
    send(parameters);
    const auto request = stub.last();
    // Compares only the start, up to user id 0; the device parts that follow are left open.
    EXPECT_EQ(request.header("x-travonix-req").rfind("200/1/1/1/0/", 0), 0u) << "nobody signed in";
    EXPECT_FALSE(request.hasHeader("x-travonix-sec"));
    const std::string time = request.param("requestTime");
    EXPECT_NE(time, "1800000000000") << "signed at the wall clock's time, not the run loop's";
    // Both signatures use the same parameters and time, so only the secret can make one match and
    // the other differ.
    EXPECT_EQ(request.param("sign"), RequestSigning::sign(parameters, time, AppSecrets::olderCoreAppSecret()));
    EXPECT_NE(request.param("sign"), RequestSigning::sign(parameters, time, AppSecrets::newerCoreAppSecret()));
}

TEST_F(OlderCoreTest, RequestsEndAfterTenSeconds)
{
    answer(R"({"resultCode":"0"})");
    send({});
    // Checks that the default reaches the request; the next line pins the constant itself, so
    // changing it fails here.
    EXPECT_EQ(lastTask->originalRequest().timeoutInterval, NXNetworkCore::kTimeoutInterval);
    EXPECT_EQ(NXNetworkCore::kTimeoutInterval, 10.0);
}

TEST_F(OlderCoreTest, ASlowServerTimesOut)
{
    // The same path as the 10-second limit, with a one-second limit; the limit runs on the run
    // loop's clock, so the manual clock ends the request without real waiting.
    auto release = std::make_shared<std::atomic<bool>>(false);
    // Holds the reply back on the server's side until the flag is set. The flag is shared, so it
    // stays valid as long as the responder does.
    stub.setResponder([release](const httplib::Request&, httplib::Response& response) {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        response.set_content(R"({"resultCode":"0"})", "application/json");
    });
    // Filled without send(), which would turn the loop until done and leave no control over the
    // moment the limit is reached.
    auto outcome = std::make_shared<OlderOutcome>();
    auto task = NXNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", stub.url("/travonix/old"), {}, 1,
        [outcome](const std::string&, const nlohmann::json&) { outcome->success = true; },
        [outcome](const NSError& error) {
            outcome->code = error.code;
            outcome->calls++;
        });
    task->resume();
    // Stops just short of the limit: at 0.99 s no handler may have run, and the next 0.01 s
    // completes the second.
    clock->advance(0.99);
    EXPECT_EQ(outcome->calls, 0);
    clock->advance(0.01);
    *release = true;
    // The flag has been set by now, so the responder can leave its loop; the failure must still
    // have been reported exactly once.
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->success);
    EXPECT_EQ(outcome->code, NSURLErrorTimedOut);
}

} // namespace
