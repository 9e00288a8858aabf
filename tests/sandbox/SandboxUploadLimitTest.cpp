// A file over the upload limit, over real HTTP: refused at once from the length its request states,
// before any of its body is sent, with the reason a person is shown; and the application's upload
// of one tells that reason.
#include "SignedSandboxTest.h"

#include "SandboxUploadRoutes.h"
#include "SandboxUploads.h"

#include "net/UploadFileCore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class SandboxUploadLimitTest : public SignedSandboxTest {
protected:
    static std::string uploadHead(size_t length, const std::string& more = "")
    {
        return "POST /travonix/UploadServlet HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
               std::to_string(length) + "\r\n" + more + "\r\n";
    }
};

TEST_F(SandboxUploadLimitTest, AnUploadOverTheLimitIsAnsweredWithItsReasonBeforeItsBodyIsSent)
{
    const std::string reason = SandboxUploadRoutes::tooLargeText();
    EXPECT_NE(reason.find(std::to_string(SandboxUploads::kMaxFileBytes / (1024 * 1024)) + "MB"), std::string::npos)
        << reason;
    const struct {
        const char* name;
        std::string head;
    } cases[] = {
        {"a file just over the limit with its form", uploadHead(SandboxUploadRoutes::kMaxBodyBytes + 1)},
        {"a body of 100 MB", uploadHead(100000000)},
        {"a client that waits to be told to go on", uploadHead(5 * 1024 * 1024, "Expect: 100-continue\r\n")},
    };
    for (const auto& c : cases) {
        // Only the headers are sent: a reply can only come from them.
        const RawReply reply = rawExchange(c.head, true);
        EXPECT_EQ(reply.bytes.substr(0, reply.bytes.find("\r\n")), "HTTP/1.1 413 Content Too Large") << c.name;
        EXPECT_NE(reply.bytes.find("\r\nConnection: close\r\n"), std::string::npos) << c.name;
        EXPECT_NE(reply.bytes.find("\r\nx-travonix-res: 413/0///1\r\n"), std::string::npos) << c.name;
        const size_t bodyAt = reply.bytes.find("\r\n\r\n");
        const auto body = nlohmann::json::parse(
            bodyAt == std::string::npos ? std::string() : reply.bytes.substr(bodyAt + 4), nullptr, false);
        EXPECT_EQ(body, (nlohmann::json{{"resultCode", "413"}, {"resultMsg", reason}})) << c.name;
        EXPECT_TRUE(reply.closed) << c.name << ": the body was not read, so the connection ends";
    }
    EXPECT_TRUE(requestsReaching(*sandbox, "/UploadServlet").empty()) << "no upload reached its handler";
}

// The application sends its form whole, without waiting to be told to go on: it is answered with
// the reason all the same, from the stated length or, for a file just over the limit, from its part.
TEST_F(SandboxUploadLimitTest, TheApplicationsUploadOfAFileOverTheLimitTellsTheReason)
{
    signIn("1", "1");
    const size_t sizes[] = {SandboxUploads::kMaxFileBytes + 1, 5 * 1024 * 1024, 9 * 1024 * 1024};
    for (const size_t size : sizes) {
        std::optional<Expected<std::string>> answer;
        UploadFileCore::create()->uploadFile(std::string(size, 'x'),
                                             [&](Expected<std::string> reply) { answer = std::move(reply); });
        ASSERT_TRUE(waitFor([&] { return answer.has_value(); }, 60)) << size;
        ASSERT_FALSE(answer->has_value()) << size;
        EXPECT_EQ(answer->error().localizedDescription, SandboxUploadRoutes::tooLargeText()) << size;
        EXPECT_EQ(answer->error().code, 413) << size;
    }
    // A file at the limit is kept.
    std::optional<Expected<std::string>> kept;
    UploadFileCore::create()->uploadFile(std::string(SandboxUploads::kMaxFileBytes, 'x'),
                                         [&](Expected<std::string> reply) { kept = std::move(reply); });
    ASSERT_TRUE(waitFor([&] { return kept.has_value(); }, 60));
    ASSERT_TRUE(kept->has_value()) << kept->error().localizedDescription;
    EXPECT_EQ((*kept)->rfind("upload/", 0), 0u) << **kept;
}

} // namespace
