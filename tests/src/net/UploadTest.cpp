// Picture upload: the multipart request, the answer, and a failed transfer.
#include "PlatformTest.h"
#include "StubServer.h"

#include "net/NXServerConfig.h"
#include "net/ServiceFailure.h"
#include "net/UploadFileCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

// The answers an upload gave.
struct Answers {
    // Every reply is kept, not just the last, so a test can see whether an upload answered more
    // than once.
    std::vector<Expected<std::string>> replies;
    // The returned handler holds a bare pointer to this object. The object must therefore outlive
    // the upload, which is why the tests wait for a reply before it leaves scope.
    ServiceAnswer<std::string> answer()
    {
        return [this](Expected<std::string> reply) { replies.push_back(std::move(reply)); };
    }
};

// Runs uploads against a local stub server. The stub is a member, so it exists with its port
// before SetUp points the server configuration at it.
class UploadTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        NXServerConfig::setOverride("127.0.0.1", std::to_string(stub.port()));
    }
    void TearDown() override
    {
        NXServerConfig::clearOverride();
        PlatformTest::TearDown();
    }
    StubServer stub;
};

TEST_F(UploadTest, KindsChooseContentTypeAndFileName)
{
    // A kind outside image, audio and video is treated as a picture: "document" gets image/png and
    // the picture's file name.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"image", "image/png", "头像1.png"},
        {"audio", "audio/amr", "1.amr"},
        {"video", "video/mp4", "1.mp4"},
        {"document", "image/png", "头像1.png"},
    };
    for (const auto& [kind, contentType, fileName] : cases) {
        const auto chosen = UploadFileCore::kindForType(kind);
        EXPECT_EQ(chosen.contentType, contentType) << kind;
        EXPECT_EQ(chosen.fileName, fileName) << kind;
    }
}

TEST_F(UploadTest, RequestIsTopTextBytesAndBottomTextWithCRLFAndARandomBoundary)
{
    const auto uploader = UploadFileCore::create();
    const std::string b = uploader->boundary();
    EXPECT_EQ(uploader->topStringWithMimeType("image/png", "头像1.png"),
              "--" + b + "\r\nContent-Disposition: form-data; name=\"uploadFile\"; filename=\"头像1.png\"\r\n" +
                  "Content-Type: image/png\r\n\r\n");
    // The leading line break ends the file's bytes, which carry none of their own. After the
    // submit field, the boundary followed by two more dashes closes the whole body.
    EXPECT_EQ(uploader->bottomString(),
              "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"submit\"\r\n\r\nSubmit\r\n--" + b + "--\r\n");

    const NSURLRequest request = uploader->requestForFile("abc", "image", 10);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, "http://127.0.0.1:" + std::to_string(stub.port()) + "/travonix/UploadServlet");
    EXPECT_EQ(request.timeoutInterval, 10.0);
    EXPECT_EQ(request.body,
              uploader->topStringWithMimeType("image/png", "头像1.png") + "abc" + uploader->bottomString());
    // The length counts bytes, not characters: each Chinese character in the file name takes three
    // bytes in UTF-8.
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Length"), std::to_string(request.body.size()));
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"), "multipart/form-data; boundary=" + b);
    EXPECT_NE(UploadFileCore::create()->boundary(), b);
}

TEST_F(UploadTest, AnswerTextIsTheStoredPath)
{
    stub.setResponder([](const httplib::Request&, httplib::Response& response) {
        response.set_content("upload/2027/avatar.png", "text/plain");
    });
    Answers answers;
    // The length 6 is given because the bytes include a zero, where a plain C string would end.
    // With no kind named, the upload goes as a picture, as the file name and content type below
    // show.
    UploadFileCore::create()->uploadFile(std::string("\x89PNG\0\1", 6),
                                         answers.answer()); // the upload keeps itself alive
    ASSERT_TRUE(waitFor([&] { return !answers.replies.empty(); }));
    ASSERT_EQ(answers.replies.size(), 1u);
    ASSERT_TRUE(answers.replies[0].has_value());
    EXPECT_EQ(*answers.replies[0], "upload/2027/avatar.png");

    const auto request = stub.last();
    ASSERT_EQ(request.files.count("uploadFile"), 1u);
    const auto file = request.files.find("uploadFile")->second;
    EXPECT_EQ(file.filename, "头像1.png");
    EXPECT_EQ(file.content_type, "image/png");
    EXPECT_EQ(file.content, std::string("\x89PNG\0\1", 6));
    ASSERT_EQ(request.files.count("submit"), 1u);
    EXPECT_EQ(request.files.find("submit")->second.content, "Submit");
    // The identity header names the signed-in user, nobody here; the upload is not signed.
    EXPECT_EQ(request.header("x-travonix-req").rfind("200/1/1/1/0/", 0), 0u) << request.header("x-travonix-req");
    EXPECT_FALSE(request.hasHeader("x-travonix-sec"));
}

TEST_F(UploadTest, ARefusalABlankAnswerAndAFailedTransferAreFailuresNeverAPath)
{
    // Each case gives the reply's status and body, then the error domain and text expected of it.
    // An empty text means that only the domain is checked, as for the bare 500. Status 200 alone
    // is no success: the failure text, an envelope with a refusing code and a blank body all have
    // to end as errors.
    const struct {
        int status;
        std::string body;
        std::string domain;
        std::string text;
    } cases[] = {
        {200, UploadFileCore::kUploadFailedText, ServiceError::kServerDomain, UploadFileCore::kRefusedText},
        // A refusal in the reply envelope is told with the server's reason; without one, as any refusal.
        {413, R"({"resultCode":"413","resultMsg":"文件过大"})", ServiceError::kServerDomain, "文件过大"},
        {413, R"({"resultCode":"413","resultMsg":" "})", ServiceError::kServerDomain, UploadFileCore::kRefusedText},
        {200, R"({"resultCode":"1"})", ServiceError::kServerDomain, UploadFileCore::kRefusedText},
        {200, " ", ServiceError::kBadReplyDomain, ServiceError::kBadReplyText},
        {500, "", "NSURLErrorDomain", ""},
    };
    for (const auto& c : cases) {
        // The responder takes its own copy of the case, so it does not depend on the loop
        // variable.
        stub.setResponder([c](const httplib::Request&, httplib::Response& response) {
            response.status = c.status;
            response.set_content(c.body, "text/plain");
        });
        Answers answers;
        UploadFileCore::create()->uploadFile("bytes", "video", answers.answer());
        ASSERT_TRUE(waitFor([&] { return !answers.replies.empty(); })) << c.body;
        ASSERT_FALSE(answers.replies[0].has_value()) << c.body;
        EXPECT_EQ(answers.replies[0].error().domain, c.domain) << c.body;
        if (!c.text.empty()) {
            EXPECT_EQ(answers.replies[0].error().localizedDescription, c.text) << c.body;
        }
        EXPECT_EQ(stub.last().files.find("uploadFile")->second.filename, "1.mp4");
    }
}

TEST_F(UploadTest, ListUploadRetriesAndReportsOnce)
{
    // The count is shared between the test and the responder, and atomic because the stub may
    // answer on threads of its own.
    auto calls = std::make_shared<std::atomic<int>>(0);
    stub.setResponder([calls](const httplib::Request& request, httplib::Response& response) {
        const auto file = request.get_file_value("uploadFile");
        // The content is compared first, so only tries of "second" are counted. Its tries make the
        // count 1 and 2, which fail with 500, then 3, which is stored.
        if (file.content == "second" && ++*calls < 3) {
            response.status = 500;
            return;
        }
        response.set_content("stored/" + file.content + "/" + file.filename, "text/plain");
    });
    std::vector<std::vector<std::string>> lists;
    // With the flag true, the last entry of this list goes as audio: "voice" is stored under
    // 1.amr, the other two under the picture's name.
    UploadFileCore::create()->uploadFileArray(
        {"first", "second", "voice"}, true, [&](const std::vector<std::string>& answers) { lists.push_back(answers); });
    ASSERT_TRUE(waitFor([&] { return !lists.empty(); }));
    // Work still queued on the run loop is carried out before the count, so a second report would
    // be seen.
    NSRunLoop::mainRunLoop().drain();
    ASSERT_EQ(lists.size(), 1u);
    auto answers = lists.front();
    // The uploads may finish in a different order from the list, so the answers are sorted before
    // they are compared.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers,
              (std::vector<std::string>{"stored/first/头像1.png", "stored/second/头像1.png", "stored/voice/1.amr"}));
    // One request for "first", three for "second" and one for "voice" make five: only the failed
    // file is sent again.
    EXPECT_EQ(stub.received().size(), 5u);
}

} // namespace
