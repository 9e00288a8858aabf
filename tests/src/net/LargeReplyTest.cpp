// A reply of megabytes, through both request cores: it is read and its payload made into records off
// the main thread, so the main run loop keeps turning while it arrives and is read, and the call
// answers once, with its records.
#include "MainLoopGaps.h"
#include "PlatformTest.h"
#include "StubServer.h"

#include "net/ServiceCall.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class LargeReplyTest : public PlatformTest, public ::testing::WithParamInterface<RequestCore> {};

TEST_P(LargeReplyTest, TheMainLoopKeepsTurningWhileTheReplyIsRead)
{
    std::string page;
    for (int i = 0; i < 200000; ++i)
        page += "保障 plan text ";
    const std::string body =
        nlohmann::json{{"resultCode", "0"}, {"resultMsg", ""}, {"msg", {{"plans", {page, page}}}}}.dump();
    StubServer stub([&](const httplib::Request&, httplib::Response& response) {
        response.set_header("x-travonix-res", "0/0/0//0");
        response.set_content(body, "application/json");
    });
    ServiceRequest request;
    request.url = stub.url("/travonix/plans");
    request.core = GetParam();
    int calls = 0;
    std::optional<Expected<std::vector<std::string>>> answer;
    std::atomic<bool> decodedOnMainThread{false};
    RepeatingTimerGaps timer;
    // The decoder copies the pages into records, as a model of the reply does.
    ServiceCall::callForPayload<std::vector<std::string>>(
        request,
        [&decodedOnMainThread](nlohmann::json payload) -> Expected<std::vector<std::string>> {
            decodedOnMainThread = NSRunLoop::mainRunLoop().isMainThread();
            return std::vector<std::string>{payload["plans"][0].get<std::string>(),
                                            payload["plans"][1].get<std::string>()};
        },
        [&](Expected<std::vector<std::string>> reply) {
            ++calls;
            answer = std::move(reply);
        });
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
    while (!answer && std::chrono::steady_clock::now() < until) {
        NSRunLoop::mainRunLoop().runOnce(0.005);
        clock->advance(0.01);
    }
    ASSERT_TRUE(answer) << "the call never answered";
    ASSERT_TRUE(*answer) << answer->error().localizedDescription;
    EXPECT_EQ(**answer, (std::vector<std::string>{page, page}));
    EXPECT_FALSE(decodedOnMainThread) << "the payload was made into records on the main thread";
    letRepliesArrive();
    EXPECT_EQ(calls, 1);
    EXPECT_GT(timer.firings(), 0);
    // Read on the main thread, the reply holds it over a second under the sanitizers. Read off it, the
    // longest gap stays under 50 ms on a quiet machine but reached 107 ms in the sanitizer build on a
    // machine busy on every core, hence the margin.
    EXPECT_LT(timer.longest(), 200) << "the longest gap between two firings of the timer, in ms";
}

INSTANTIATE_TEST_SUITE_P(BothCores, LargeReplyTest, ::testing::Values(RequestCore::Newer, RequestCore::Older),
                         [](const auto& info) { return info.param == RequestCore::Newer ? "Newer" : "Older"; });

} // namespace
