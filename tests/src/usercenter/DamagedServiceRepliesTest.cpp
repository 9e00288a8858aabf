// The profile, common-information and message services against a server whose replies arrive but
// cannot be read: each failure says so, never an empty text.
#include "DamagedReplies.h"
#include "PlatformTest.h"
#include "RawHTTPStub.h"

#include "home/MessageNetCore.h"
#include "net/NXServerConfig.h"
#include "usercenter/CommonInfoCore.h"
#include "usercenter/UserInfoCore.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

class DamagedServiceRepliesTest : public PlatformTest {
protected:
    void TearDown() override
    {
        NXServerConfig::clearOverride();
        PlatformTest::TearDown();
    }

    // The failure text of one call, made while the server answers every request with `damaged`.
    std::optional<std::string> failureOf(const DamagedReply& damaged, const std::function<void(ServiceFailure)>& call)
    {
        RawHTTPStub stub([damaged](const std::string&) { return damaged.answer(); });
        NXServerConfig::setOverride("127.0.0.1", std::to_string(stub.port()));
        bool done = false;
        std::optional<std::string> text;
        call([&](const NSError& error) {
            text = error.localizedDescription;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return text;
    }
};

// An answer that hands its failure on and drops a value.
auto passingFailure(ServiceFailure failed)
{
    return [failed = std::move(failed)](const auto& reply) {
        if (!reply)
            failed(reply.error());
    };
}

TEST_F(DamagedServiceRepliesTest, EachServiceSaysItsReplyCouldNotBeRead)
{
    const std::vector<std::pair<const char*, std::function<void(ServiceFailure)>>> calls = {
        {"profile",
         [](ServiceFailure failed) {
             UserInfoCore::requestUserInfoWithUserId("1", UserRole::PersonalTraveller,
                                                     passingFailure(std::move(failed)));
         }},
        {"travellers",
         [](ServiceFailure failed) { CommonInfoCore::getCommonInfoTourist("1", passingFailure(std::move(failed))); }},
        {"messages",
         [](ServiceFailure failed) { MessageNetCore::requestAllMessages("1", passingFailure(std::move(failed))); }},
    };
    for (const auto& damaged : DamagedReply::all()) {
        if (damaged.seen != DamagedReply::kDamagedText)
            continue;
        for (const auto& [service, call] : calls) {
            SCOPED_TRACE(std::string(service) + ": " + damaged.name);
            EXPECT_EQ(failureOf(damaged, call), DamagedReply::kDamagedText);
        }
    }
}

} // namespace
