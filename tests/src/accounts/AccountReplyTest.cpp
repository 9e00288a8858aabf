/*
 * Feeds raw reply bodies to AccountReply::read and checks that succeeded holds for the JSON string
 * "0" alone: numeric zeros, false, null, longer or padded text, a missing code and unparsable
 * input all count as failure.
 */
#include "accounts/AccountReply.h"

#include <gtest/gtest.h>

TEST(AccountReplyTest, OnlyTheTextZeroIsSuccess)
{
    const struct {
        const char* body;
        bool succeeded;
    } cases[] = {
        {R"({"resultCode":"0","msg":{}})", true},
        {R"({"resultCode":0,"msg":{}})", false},
        {R"({"resultCode":0.0,"msg":{}})", false},
        {R"({"resultCode":false,"msg":{}})", false},
        {R"({"resultCode":"00"})", false},
        {R"({"resultCode":" 0"})", false},
        {R"({"resultCode":null})", false},
        {R"({"msg":{}})", false},
        {"not json", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccountReply::read(c.body).succeeded, c.succeeded) << c.body;
}
