// A signed sign-in sent to the running server again, with its unsigned fields changed.
#include "FairLimitsSandboxTest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using SandboxReplayedSignInTest = FairLimitsSandboxTest;

// A signed sign-in sent again opens no session, whatever unsigned field changed and wherever it comes
// from.
TEST_F(SandboxReplayedSignInTest, ASignInSentAgainOpensNoSession)
{
    const httplib::Params signIn =
        signedParams({{"phone", "13800138001"}, {"type", "1"}, {"password", md5Hex("abc12345")}});
    const auto withRequestId = [](const std::string& requestId) {
        return httplib::Headers{{"x-travonix-req", "200/1/1/1/0/test/" + requestId + "/"}};
    };
    const std::string to = "/travonix" + path("loginAccount");
    struct Send {
        const char* what;
        std::string from;
        httplib::Headers headers;
        bool opens;
    };
    const std::vector<Send> sends = {
        {"the sign-in", address(10, 1), withRequestId("request-a"), true},
        {"again under a new request id", address(10, 1), withRequestId("request-b"), false},
        {"again naming no request", address(10, 1), {}, false},
        {"again from another address", address(10, 2), withRequestId("request-c"), false},
    };
    for (const auto& send : sends) {
        const auto result = clientFrom(send.from).Post(to, send.headers, signIn);
        EXPECT_EQ(!sessionOf(result).sessionId.empty(), send.opens) << send.what << ": " << answerOf(result);
    }
}

} // namespace
