// Replies that arrived but cannot be read, through both request cores: each reads as a damaged reply
// (or the server's own text when its envelope carries one), never as a server that could not be
// reached.
#include "DamagedReplies.h"
#include "PlatformTest.h"
#include "RawHTTPStub.h"

#include "net/ServiceCall.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class DamagedReplyTextsTest : public PlatformTest, public ::testing::WithParamInterface<RequestCore> {
protected:
    // What the call hands over when the server answers every request with `damaged`.
    std::optional<ServiceCall::Reply> callAnswering(const DamagedReply& damaged)
    {
        RawHTTPStub stub([damaged](const std::string&) { return damaged.answer(); });
        ServiceRequest request;
        request.url = stub.url("/travonix/damaged");
        request.parameters = {{"a", "1"}};
        request.core = GetParam();
        auto reply = std::make_shared<std::optional<ServiceCall::Reply>>();
        ServiceCall::send(request, [reply](ServiceCall::Reply arrived) { *reply = std::move(arrived); });
        EXPECT_TRUE(waitFor([reply] { return reply->has_value(); }));
        return *reply;
    }
};

TEST_P(DamagedReplyTextsTest, EveryDamagedReplySaysSo)
{
    for (const auto& damaged : DamagedReply::all()) {
        SCOPED_TRACE(damaged.name);
        const auto reply = callAnswering(damaged);
        ASSERT_TRUE(reply);
        ASSERT_FALSE(*reply) << "a damaged reply was taken";
        EXPECT_EQ(reply->error().localizedDescription, damaged.seen);
    }
}

INSTANTIATE_TEST_SUITE_P(BothCores, DamagedReplyTextsTest, ::testing::Values(RequestCore::Newer, RequestCore::Older),
                         [](const auto& info) { return info.param == RequestCore::Newer ? "Newer" : "Older"; });

} // namespace
