// Replies holding one number that cannot be read, or a list with empty entries, as a person meets
// them in the application: the bad value leaves out only its own field or row, the rest shows.
#include "ComposedAppTest.h"
#include "DamagingProxy.h"

#include "NSURLSession.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UITableView.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/RecommendInsuranceView.h"
#include "rewards/MyGoldViewController.h"
#include "usercenter/KestovaLabel.h"
#include "usercenter/UserCenterTableViewHeader.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The reply's value marked by `mark` written as the JSON text `literal` ("1e309", "\"NaN\""), or
// taken out when `literal` is empty.
ReplyDamage valueWritten(const std::string& literal, std::function<void(json& msg, const json& marker)> mark)
{
    return {"one value rewritten", [literal, mark](httplib::Response& response) {
                json envelope = json::parse(response.body, nullptr, false);
                if (envelope.is_discarded() || !envelope.contains("msg"))
                    return;
                static const json marker = "@@value@@";
                mark(envelope["msg"], marker);
                std::string body = envelope.dump();
                const std::string quoted = "\"@@value@@\"";
                for (auto at = body.find(quoted); at != std::string::npos; at = body.find(quoted)) {
                    if (!literal.empty()) {
                        body.replace(at, quoted.size(), literal);
                        continue;
                    }
                    // Taken out with its key: `"key":"@@value@@"` and the comma before or after it.
                    auto keyStart = body.rfind('"', body.rfind('"', at - 2) - 1);
                    auto end = at + quoted.size();
                    if (end < body.size() && body[end] == ',')
                        ++end;
                    else if (keyStart > 0 && body[keyStart - 1] == ',')
                        --keyStart;
                    body.erase(keyStart, end - keyStart);
                }
                response.headers.erase("Content-Type");
                response.set_content(body, "application/json;charset=UTF-8");
            }};
}

// What a damaged number is written as: a text that is no number, a number too large for a double,
// the same as a text, a negative amount, and no value at all.
const std::vector<std::string> kUnreadable = {"\"NaN\"", "1e309", "\"1e309\"", "-2500", ""};

class UnreadableNumbersTest : public ComposedAppTest {
protected:
    void SetUp() override
    {
        ComposedAppTest::SetUp();
        proxy = std::make_unique<DamagingProxy>(sandbox->port());
        pointAt(proxy->port());
    }
    void TearDown() override
    {
        ComposedAppTest::TearDown();
        proxy.reset();
    }
    // The labels of the screen on top that show exactly `text`.
    size_t labelsShowing(const std::string& text) const
    {
        return findAll<UILabel>([&](UILabel& l) { return l.text() == text; }).size();
    }
    // No label shows a number that could not be read, nor a caption whose amount is missing.
    testing::AssertionResult showsNoBrokenAmount() const
    {
        for (const char* never : {"inf", "nan", "NaN", "e+", "e309", "¥起", "￥起", "¥元起", "价格:元", "合计: ¥"})
            if (auto shown = find<UILabel>(
                    [&](UILabel& l) { return l.text().find(never) != std::string::npos && l.window() != nullptr; }))
                return testing::AssertionFailure() << "a label shows \"" << shown->text() << "\"";
        return testing::AssertionSuccess();
    }

    std::unique_ptr<DamagingProxy> proxy;
};

// The tour guide's gold: one figure that cannot be read leaves that figure at its "0"; the frozen
// and the withdrawn gold still show as the server wrote them, and nothing is toasted.
TEST_F(UnreadableNumbersTest, OneUnreadableGoldFigureLeavesTheOthersShown)
{
    signInByTaps("导游", "请输入手机号码", "13800138002");
    for (const auto& literal : kUnreadable) {
        SCOPED_TRACE("allmoney " + (literal.empty() ? std::string("left out") : literal));
        proxy->damage("/money/queryMoney.do", valueWritten(literal, [](json& msg, const json& marker) {
                          if (msg.is_object())
                              msg["allmoney"] = marker;
                      }));
        const int before = proxy->damaged();
        ASSERT_TRUE(tapTile("金元宝"));
        advance(1);
        ASSERT_TRUE(isA<MyGoldViewController>(top()));
        EXPECT_TRUE(waitFor([&] {
            settle();
            return proxy->damaged() > before && showsText("300") && showsText("1200.5");
        })) << "the frozen and the withdrawn gold";
        EXPECT_FALSE(showsText("2500"));
        EXPECT_EQ(labelsShowing("0"), 1u) << "the remaining gold keeps its 0";
        EXPECT_EQ(toastText(), "");
        EXPECT_TRUE(showsNoBrokenAmount());
        backToRoot();
    }
}

} // namespace
