// The picture-list service against the sandbox and against replies a stub shapes.
#include "SandboxFixture.h"
#include "StubServer.h"

#include "catalogue/BannerCore.h"
#include "net/ServiceFailure.h"

#include <gtest/gtest.h>

namespace {

// What one call delivered. The callback fills either `list` or `failure`, and both stay empty if
// no reply came in time.
struct ListOutcome {
    bool done = false;
    std::optional<std::vector<CircleImageModel>> list;
    std::optional<NSError> failure;
};

class BannerCoreTest : public SandboxFixture {
protected:
    // Turns the callback into a plain return value by waiting for it. The outcome is shared with
    // the callback, so a reply that comes after the wait has given up still writes to live memory.
    // The wait is checked with EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that
    // returns a value.
    std::shared_ptr<ListOutcome> circleImages(BannerCore::PictureList list)
    {
        auto outcome = std::make_shared<ListOutcome>();
        // Inside the callback `list` is the reply and hides the outer `list`, which names the kind
        // of pictures asked for.
        BannerCore::getCircleImageWithType(list, [outcome](Expected<std::vector<CircleImageModel>> list) {
            if (list)
                outcome->list = std::move(*list);
            else
                outcome->failure = list.error();
            // Set last, so that a waiter that sees `done` finds the result already stored.
            outcome->done = true;
        });
        EXPECT_TRUE(waitFor([outcome] { return outcome->done; }));
        return outcome;
    }

    // Sends the service's requests to the stub instead of the sandbox. The port is read from the
    // stub, so the stub has to exist first.
    void pointAt(StubServer& stub) { NXServerConfig::setOverride("127.0.0.1", std::to_string(stub.port())); }

    // The result code is text here, as the service expects. Each envelope carries the same
    // message, which the tests then look for, or look for the absence of, in the failure.
    static std::string envelope(const nlohmann::json& msg, const std::string& code = "0")
    {
        return nlohmann::json{{"resultCode", code}, {"resultMsg", "暂无数据"}, {"msg", msg}}.dump();
    }
};

// An item with the fields the model needs. Tests erase one key to make it unreadable.
nlohmann::json item(const std::string& id)
{
    return {{"id", id},
            {"picturepath", "pictures/" + id + ".png"},
            {"pictureurl", "http://x/" + id},
            {"isdisplay", 1},
            {"displayposition", 2},
            {"releasetime", 1.5e12},
            {"type", "2"},
            {"productId", "77"}};
}

TEST_F(BannerCoreTest, BannerListFromTheSandbox)
{
    auto outcome = circleImages(BannerCore::PictureList::Banners);
    ASSERT_FALSE(outcome->failure) << outcome->failure->localizedDescription;
    ASSERT_TRUE(outcome->list);
    EXPECT_FALSE(outcome->list->empty());
    for (const auto& model : *outcome->list)
        EXPECT_FALSE(model.picturepath.empty());
    // The latest request the sandbox received is the one made by circleImages() above, as nothing
    // else in this test asks for anything.
    const auto request = sandbox->receivedRequests().back();
    EXPECT_TRUE(request.signatureValid);
    EXPECT_EQ(request.parameters["paramType"], "1");
    EXPECT_EQ(request.parameters["pictureType"], "4");
}

TEST_F(BannerCoreTest, ListsAreBuiltAllOrNothing)
{
    StubServer stub;
    pointAt(stub);
    nlohmann::json incomplete = item("2");
    incomplete.erase("releasetime");
    // The failure fields have defaults, so a successful case leaves them out. They are read only
    // when `success` is false, and `count` only when it is true.
    struct Case {
        const char* name;
        std::string body;
        bool success;
        size_t count;
        const char* failureDomain = nullptr;
        long failureCode = 0;
    };
    // In the second case item "1" is complete, yet the call fails as a whole and hands over no
    // partial list. In the third the text "600" comes back as the number 600 in the failure's
    // code. In the fourth an empty list would be valid, but the numeric code makes the whole reply
    // unreadable.
    const std::vector<Case> cases = {
        {"two complete items in order", envelope({item("1"), item("2")}), true, 2},
        {"one item lacks releasetime", envelope({item("1"), incomplete}), false, 0, ServiceError::kBadReplyDomain,
         ServiceError::kUnreadableModelCode},
        {"600 is a failure", envelope(nullptr, "600"), false, 0, ServiceError::kServerDomain, 600},
        {"a number 0 is not the text 0",
         nlohmann::json{{"resultCode", 0}, {"resultMsg", "暂无数据"}, {"msg", nlohmann::json::array()}}.dump(), false,
         0, ServiceError::kBadReplyDomain, ServiceError::kBadReplyCode},
        {"not an envelope", "oops", false, 0, ServiceError::kBadReplyDomain, ServiceError::kBadReplyCode},
    };
    for (const auto& c : cases) {
        // `c` refers to an element of `cases`, and circleImages() waits for the reply before the
        // next pass sets a new responder, so each request is answered with its own case's body.
        stub.setResponder([&c](const httplib::Request&, httplib::Response& response) {
            response.set_content(c.body, "application/json");
        });
        auto outcome = circleImages(BannerCore::PictureList::HomeMenu);
        EXPECT_EQ(outcome->list.has_value(), c.success) << c.name;
        if (!c.success) {
            ASSERT_TRUE(outcome->failure) << c.name;
            // A reply that cannot be read, its result code included, is a damaged one whatever its text.
            const bool unreadable = c.failureDomain == ServiceError::kBadReplyDomain;
            EXPECT_EQ(outcome->failure->localizedDescription, unreadable ? ServiceError::kBadReplyText : "暂无数据")
                << c.name;
            EXPECT_EQ(outcome->failure->domain, c.failureDomain) << c.name;
            EXPECT_EQ(outcome->failure->code, c.failureCode) << c.name;
            // A failed case has no list, so the checks below must not be reached.
            continue;
        }
        const auto& list = *outcome->list;
        ASSERT_EQ(list.size(), c.count);
        EXPECT_EQ(list[0].imageId, "1");
        EXPECT_EQ(list[1].imageId, "2");
        EXPECT_EQ(list[1].releasetime, 1.5e12);
        // type "2" with a product id is still a web page item.
        EXPECT_FALSE(list[1].isProduct());
    }
}

TEST_F(BannerCoreTest, HeaderRefusalIsTheCoresText)
{
    // The body alone would be a success with an empty list, so the failure can come only from the
    // header. Its text also differs from the message in the body, which shows that the body's
    // message is not used.
    StubServer stub([](const httplib::Request&, httplib::Response& response) {
        response.set_header("x-travonix-res", "1003/0///1");
        response.set_content(envelope(nlohmann::json::array()), "application/json");
    });
    pointAt(stub);
    const auto failure = circleImages(BannerCore::PictureList::Banners)->failure;
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->localizedDescription, "请求失败");
}

} // namespace
