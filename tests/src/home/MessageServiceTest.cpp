// The message service against the sandbox's sample messages, and its reply cases against a stub.
#include "SandboxFixture.h"

#include "home/MessageNetCore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using Messages = MessageNetCore::Messages;

// What one call answered: the success value, or the failure.
template <class T> struct MessageAnswer {
    std::optional<T> value;
    std::optional<NSError> error;
    // Counted rather than flagged, so that a callback that runs twice can be told from one that
    // runs once.
    int calls = 0;
    bool done() const { return calls > 0; }
};

// Turns the service's callback calls into plain return values, so that a test can read like a list
// of questions and answers. list(), remove() and markRead() each pass their call to answerOf(),
// which waits for the reply and stores either its value or its error. The first two tests work on
// the sandbox's sample messages, and later steps there build on the changes earlier ones made; the
// other two feed fixed replies through answerWith().
class MessageServiceTest : public SandboxFixture {
protected:
    // Runs one call and answers what it answered (once).
    template <class T, class Call> MessageAnswer<T> answerOf(Call call)
    {
        MessageAnswer<T> answer;
        call([&](const Expected<T>& reply) {
            if (reply)
                answer.value = *reply;
            else
                answer.error = reply.error();
            // Raised after the value or error is stored, because done() looks at this count alone.
            ++answer.calls;
        });
        EXPECT_TRUE(waitFor([&] { return answer.done(); }));
        // Waiting on after the first answer gives a second one the chance to show up; without it
        // the count below could miss a repeated callback.
        letRepliesArrive();
        EXPECT_EQ(answer.calls, 1);
        return answer;
    }
    MessageAnswer<Messages> list(const std::string& userId)
    {
        return answerOf<Messages>([&](auto done) { MessageNetCore::requestAllMessages(userId, done); });
    }
    MessageAnswer<bool> remove(const std::string& ids)
    {
        // A refused delete is an answer of false, not an error, so callers have to look at the
        // value as well.
        return answerOf<bool>([&](auto done) { MessageNetCore::deleteMessages(ids, done); });
    }
    MessageAnswer<Done> markRead(const std::string& id)
    {
        // Unlike a delete, a refused mark arrives as an error carrying the server's text.
        return answerOf<Done>([&](auto done) { MessageNetCore::changeMyMsgHasreadWithMsgID(id, done); });
    }
    std::vector<std::string> ids(const Messages& messages, bool read)
    {
        std::vector<std::string> found;
        for (const auto& message : messages)
            if (message.isRead() == read)
                found.push_back(message.ID);
        return found;
    }
};

TEST_F(MessageServiceTest, EachUserReadsOwnMessagesAndAUserWithNoneGetsNoRecords)
{
    signIn("1", "1");
    auto answer = list("1");
    ASSERT_TRUE(answer.value);
    const auto& messages = *answer.value;
    EXPECT_EQ(ids(*answer.value, false), (std::vector<std::string>{"101", "102", "103", "104"}));
    EXPECT_EQ(ids(*answer.value, true).size(), 6u);
    size_t longOnes = 0;
    for (const auto& message : messages) {
        EXPECT_EQ(message.pushdate.value_or("").size(), 13u) << message.ID;
        EXPECT_FALSE(message.shownDate().empty()) << message.ID;
        longOnes += message.contentLength() >= 80 ? 1 : 0;
    }
    EXPECT_GE(longOnes, 3u);
    // The messages tab opens a detail from 80 characters on, so this message lies one character
    // below that limit.
    EXPECT_EQ(messages[1].contentLength(), 79u);
    // rfind with position 0 tests for a prefix, and a missing page becomes an empty text that
    // fails the check instead of throwing.
    EXPECT_EQ(messages[0].sharePage.value_or("").rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_FALSE(messages[3].sharePage);
    // The calls name their caller: the sandbox knows whose messages to send.
    ASSERT_TRUE(lastRequest("/message/queryMessageList.do"));
    EXPECT_NE(lastRequest("/message/queryMessageList.do")->headers.find("x-travonix-req"),
              lastRequest("/message/queryMessageList.do")->headers.end());

    signIn("4", "3");
    answer = list("4");
    ASSERT_TRUE(answer.error);
    // Having no messages is reported as an error with its own code and an empty text, so a caller
    // must recognise it by the code.
    EXPECT_EQ(answer.error->code, MessageNetCore::kNoMessagesCode);
    EXPECT_EQ(answer.error->localizedDescription, "");
}

TEST_F(MessageServiceTest, MarkReadAndDeleteActOnlyOnTheCallersOwnMessages)
{
    signIn("1", "1");
    EXPECT_TRUE(markRead("102").value);
    EXPECT_EQ(lastParameters("/message/setMessageIsRead.do"), (json{{"id", "102"}}));
    EXPECT_EQ(ids(*list("1").value, false), (std::vector<std::string>{"101", "103", "104"}));

    EXPECT_EQ(remove("101,105").value, true);
    EXPECT_EQ(lastParameters("/message/deleteMessages"), (json{{"ids", "101,105"}}));
    // Ten messages at the start (4 unread and 6 read) less the two deleted leave 8.
    EXPECT_EQ(list("1").value->size(), 8u);

    // Another user's message: refused (a success without acceptance), and it stays theirs.
    EXPECT_EQ(remove("103,201").value, false);
    auto refused = markRead("201");
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->localizedDescription, "消息不存在");
    // Still 8: the caller's own 103 was in the refused request too, so one foreign id stops the
    // whole delete.
    EXPECT_EQ(list("1").value->size(), 8u);
    signIn("2", "2");
    EXPECT_EQ(ids(*list("2").value, false).front(), "201");
}

TEST_F(MessageServiceTest, ListRepliesKeepTheMessagesThatCanBeRead)
{
    const std::string good = R"({"id":"1","isread":0,"maintitle":"a"})";
    struct Case {
        std::string body;
        std::vector<std::string> ids;       // no list: no messages
        std::optional<std::string> failure; // the failure's text
    };
    const Case cases[] = {
        {R"({"resultCode":"0","msg":[]})", std::vector<std::string>{}, {}},
        // A message without its read mark or id is left out; the others stay.
        {R"({"resultCode":"0","msg":[)" + good + R"(,{"id":"2"},{"isread":1},{"id":3,"isread":"1"}]})",
         std::vector<std::string>{"1", "3"},
         {}},
        {R"({"resultCode":"0","msg":[[)" + good + R"(,{"id":"4","isread":1}],7,"x",{"id":"5","isread":0}]})",
         std::vector<std::string>{"1", "4", "5"},
         {}},
        {R"({"resultCode":"0"})", std::vector<std::string>{}, {}},
        {R"({"resultCode":"0","msg":null})", std::vector<std::string>{}, {}},
        {R"({"resultCode":"600","resultMsg":"暂无消息"})", {}, ""},
        {R"({"resultCode":"7","resultMsg":"查询失败"})", {}, "查询失败"},
        {R"({"resultCode":"7"})", {}, ""},
        // A reply that cannot be read says so.
        {"not json", {}, "服务器返回的数据格式不正确"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        answerWith(c.body);
        auto answer = list("1");
        // An empty text still expects a failure; only an unset one expects a list. In the list
        // cases a numeric id 3 comes back as "3", and messages nested one array deeper are taken
        // out in order, giving 1, 4, 5 while 7 and "x" are skipped.
        if (c.failure) {
            ASSERT_TRUE(answer.error);
            EXPECT_EQ(answer.error->localizedDescription, *c.failure);
            continue;
        }
        ASSERT_TRUE(answer.value);
        std::vector<std::string> got;
        for (const auto& message : *answer.value)
            got.push_back(message.ID);
        EXPECT_EQ(got, c.ids);
    }
}

TEST_F(MessageServiceTest, DeleteRefusalsAreNoAcceptanceAndHeaderFailuresReadRequestFailed)
{
    // A refusal, a body that is not JSON and a bare numeric result code all have to end the same
    // way.
    for (const char* body : {R"({"resultCode":"1","resultMsg":"删除失败"})", "oops", R"({"resultCode":0})"}) {
        answerWith(body);
        auto answer = remove("1,2");
        // The optional equals false only when it holds false; an unanswered, empty one would fail
        // here.
        EXPECT_EQ(answer.value, false) << body;
        EXPECT_FALSE(answer.error) << body;
    }
    answerWith(R"({"resultCode":"3","resultMsg":"不能标记"})");
    EXPECT_EQ(markRead("1").error->localizedDescription, "不能标记");

    // This body alone would be a successful empty list, as in the first list case, so the failure
    // comes from the second argument. Here a delete does answer with an error, not with false.
    answerWith(R"({"resultCode":"0","msg":[]})", "9/0//s/1");
    EXPECT_EQ(list("1").error->localizedDescription, "请求失败");
    EXPECT_EQ(remove("1").error->localizedDescription, "请求失败");
    EXPECT_EQ(markRead("1").error->localizedDescription, "请求失败");
}

} // namespace
