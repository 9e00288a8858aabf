#include "accounts/AccountRequest.h"

#include <gtest/gtest.h>

// How an account call's reply reads: only the text "0" is success; a numeric, non-zero code is the
// server's refusal with its text, anything else a bad reply that says the reply is damaged, whatever
// text the server put in it.
TEST(AccountRequestTest, OnlyTheTextZeroIsSuccessAndRefusalsKeepTheServersText)
{
    const char* kDamaged = ServiceError::kBadReplyText;
    const struct {
        const char* body;
        bool succeeded;
        const char* domain;
        long code;
        const char* text;
    } cases[] = {
        {R"({"resultCode":"0","msg":{}})", true, "", 0, ""},
        {R"({"resultCode":0,"msg":{}})", false, ServiceError::kBadReplyDomain, 0, kDamaged},
        {R"({"resultCode":0.0,"resultMsg":"零"})", false, ServiceError::kBadReplyDomain, 0, kDamaged},
        {R"({"resultCode":"abc","resultMsg":"系统维护中"})", false, ServiceError::kBadReplyDomain, 0, kDamaged},
        {R"({"resultMsg":"系统维护中"})", false, ServiceError::kBadReplyDomain, 0, kDamaged},
        {R"({"resultCode":false,"msg":{}})", false, ServiceError::kBadReplyDomain, 0, kDamaged},
        {R"({"resultCode":"00"})", false, ServiceError::kBadReplyDomain, 0, kDamaged},
        {R"({"resultCode":" 0"})", false, ServiceError::kBadReplyDomain, 0, kDamaged},
        {R"({"resultCode":null})", false, ServiceError::kBadReplyDomain, 0, kDamaged},
        {R"({"msg":{}})", false, ServiceError::kBadReplyDomain, 0, kDamaged},
        {R"({"resultCode":"3","resultMsg":"密码错误"})", false, ServiceError::kServerDomain, 3, "密码错误"},
        {R"({"resultCode":7})", false, ServiceError::kServerDomain, 7, ""},
        {"not json", false, ServiceError::kBadReplyDomain, 0, kDamaged},
    };
    for (const auto& c : cases) {
        const auto reply = ServiceCall::readReply(c.body, accountRequest("", nlohmann::json::object(), true));
        ASSERT_EQ(reply.has_value(), c.succeeded) << c.body;
        if (c.succeeded)
            continue;
        EXPECT_EQ(reply.error().domain, c.domain) << c.body;
        if (c.code) {
            EXPECT_EQ(reply.error().code, c.code) << c.body;
        }
        EXPECT_EQ(reply.error().localizedDescription, c.text) << c.body;
    }
}
