// Which refusal a save answers when more than one thing is wrong with it, over real HTTP: a text that
// breaks its kind's rule is answered before anything the stored records would refuse (a record that is
// missing), whether the request is answered at once or set aside while another holds the state.
#include "StoredSandboxTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

class SandboxRefusalOrderTest : public StoredSandboxTest {
protected:
    struct Case {
        const char* what;
        std::string path;
        httplib::Params params;
        const char* refusal;
    };

    // The cases of a signed-in user: each record asked for is missing.
    std::vector<Case> cases(const std::string& userId) const
    {
        const std::string tag = "\U000E0041";
        const auto order = [&](const std::string& policyNo, const std::string& name) {
            return httplib::Params{{"userid", userId}, {"policyNo", policyNo}, {"name", name}};
        };
        const auto insured = [&](const std::string& id, const std::string& name, const std::string& phone) {
            return httplib::Params{{"userid", userId}, {"policyUserId", id}, {"name", name}, {"phoneNo", phone}};
        };
        const auto traveller = [](const std::string& id, const std::string& name) {
            return httplib::Params{{"Id", id}, {"usertype", "1"}, {"cardtype", "2"}, {"name", name}};
        };
        return {
            {"a missing order with a holder's bad name", "/policy/updateOrder", order("NO-SUCH-ORDER", "王" + tag),
             "姓名格式不正确"},
            {"a missing order with a good name", "/policy/updateOrder", order("NO-SUCH-ORDER", "王芳"), "订单不存在"},
            {"a missing insured person with a bad number", path("updatePolicyUser"), insured("999", "王芳", "call me"),
             "手机号格式不正确"},
            {"a missing insured person with a bad name", path("updatePolicyUser"),
             insured("999", "\u3000\u3000", "13700137000"), "姓名格式不正确"},
            {"a missing insured person with good texts", path("updatePolicyUser"),
             insured("999", "王芳", "13700137000"), "被保险人不存在"},
            {"a missing traveller with a bad name", path("editCommonInfoTourist"), traveller("999", "LI" + tag + "MEI"),
             "姓名格式不正确"},
            {"a missing traveller with a good name", path("editCommonInfoTourist"), traveller("999", "LIMEI"),
             "该常用用户不存在"},
        };
    }

    // Waits (up to ten seconds) until `done` holds.
    template <class F> static bool within(F done)
    {
        for (int i = 0; i < 1000; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
};

TEST_F(SandboxRefusalOrderTest, ABadTextIsAnsweredBeforeAMissingRecord)
{
    const auto server = startInThisProcess();
    ASSERT_TRUE(server);
    const Caller owner = signInAsTraveller();
    for (const auto& c : cases(owner.userId)) {
        const auto answer = postAs(owner, c.path, c.params);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(envelope(answer).value("resultCode", std::string()), "1") << c.what;
        expectAnswer(answer, c.refusal, c.what);
    }
}

TEST_F(SandboxRefusalOrderTest, ARequestSetAsideWhileTheStateIsHeldAnswersTheSameRefusal)
{
    const auto server = startInThisProcess();
    ASSERT_TRUE(server);
    const Caller owner = signInAsTraveller();
    for (const auto& c : cases(owner.userId)) {
        std::future<httplib::Result> asked;
        server->withState([&](SandboxState&) {
            asked = std::async(std::launch::async, [&] { return postAs(owner, c.path, c.params); });
            EXPECT_TRUE(within([&] { return server->requestsWaitingForState() > 0; })) << c.what;
        });
        const auto answer = asked.get();
        ASSERT_TRUE(answer) << c.what;
        expectAnswer(answer, c.refusal, c.what);
    }
}

} // namespace
