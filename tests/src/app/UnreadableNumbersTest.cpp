// Replies holding one number that cannot be read, or a list with empty entries, as a person meets
// them in the application: the bad value leaves out only its own field or row, the rest shows.
#include "BehindDamagingProxy.h"
#include "ComposedAppTest.h"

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

class UnreadableNumbersTest : public BehindDamagingProxy<ComposedAppTest> {
protected:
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

// A product whose price is missing or cannot be read shows on its Guarantee card without a price
// line (no "￥起"); the cards around it keep theirs.
TEST_F(UnreadableNumbersTest, AProductWithoutAReadablePriceShowsItsCardWithoutAPrice)
{
    ASSERT_TRUE(firstBannerShown());
    auto list = std::dynamic_pointer_cast<UIScrollView>(find<UITableView>());
    ASSERT_TRUE(list);
    // Any text that is no decimal amount is a product left out of the list; these leave the card.
    for (const std::string literal : {"1e309", ""}) {
        SCOPED_TRACE("price " + (literal.empty() ? std::string("left out") : literal));
        proxy->damage("/guaranteeProduct/getProductList", valueWritten(literal, [](json& msg, const json& marker) {
                          if (msg.is_array() && !msg.empty() && msg[0].is_object())
                              msg[0]["price"] = marker;
                      }));
        const int before = proxy->damaged();
        pullDown(list);
        ASSERT_TRUE(waitFor([&] {
            settle();
            return proxy->damaged() > before && NSURLSession::transfersInFlight() == 0;
        }));
        settle();
        list->setContentOffset(CGPointMake(0, 0));
        settle();
        auto view = std::dynamic_pointer_cast<RecommendInsuranceView>(firstProductCard());
        ASSERT_TRUE(view);
        EXPECT_EQ(view->priceLabel()->text(), "");
        EXPECT_FALSE(view->nameLabel()->text().empty()) << "the card itself stays";
        auto cards = findAll<RecommendInsuranceView>();
        ASSERT_GE(cards.size(), 2u);
        EXPECT_EQ(cards[1]->priceLabel()->text().rfind("￥", 0), 0u) << "the next card keeps its price";
        EXPECT_TRUE(showsNoBrokenAmount());
    }
}

// The first plan's first fee tier that cannot be read: the product detail's card leaves its price
// line out, and so does the order form's card and its bar (no "价格:元/天", no "合计: ¥").
TEST_F(UnreadableNumbersTest, AFeeTierThatCannotBeReadLeavesOutThePriceOnTheDetailAndTheOrderForm)
{
    signInByTaps("导游", "请输入手机号码", "13800138002");
    ASSERT_TRUE(firstBannerShown());
    for (const auto& literal : kUnreadable) {
        SCOPED_TRACE("insurancefee " + (literal.empty() ? std::string("left out") : literal));
        proxy->damage("/getProductDetial", valueWritten(literal, [](json& msg, const json& marker) {
                          if (!msg.is_object() || !msg.contains("productplans") || !msg["productplans"].is_array())
                              return;
                          for (auto& plan : msg["productplans"])
                              if (plan.is_object() && plan.contains("timecosts") && plan["timecosts"].is_array())
                                  for (auto& tier : plan["timecosts"])
                                      if (tier.is_object())
                                          tier["insurancefee"] = marker;
                      }));
        const int before = proxy->damaged();
        auto card = firstProductCard();
        ASSERT_TRUE(card);
        ASSERT_TRUE(tapOver(card));
        advance(1);
        auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(top());
        ASSERT_TRUE(detail);
        ASSERT_TRUE(waitFor([&] {
            settle();
            return proxy->damaged() > before && detail->insuranceModel().has_value();
        }));
        settle();
        EXPECT_TRUE(showsNoBrokenAmount());
        EXPECT_TRUE(showsText("保单形式:电子保单")) << "the rest of the card shows";

        ASSERT_TRUE(tap("立即投保"));
        advance(1);
        EXPECT_FALSE(isA<GuaranteeDetailViewController>(top())) << "the order form opens";
        settle();
        EXPECT_TRUE(showsNoBrokenAmount());
        EXPECT_TRUE(button("立即支付"));
        backToRoot();
    }
}

// "productNames" with empty names between its commas: a bubble for each name there is, none for
// an empty one, and none at all when every name is empty.
TEST_F(UnreadableNumbersTest, EmptyProductNamesGetNoBubbles)
{
    struct Case {
        const char* names;
        std::vector<std::string> bubbles;
    };
    const std::vector<Case> cases = {
        {",,", {}},
        {" , ", {}},
        {"境外旅游险,,国内自驾险", {"境外旅游险", "国内自驾险"}},
        {",航空意外险", {"航空意外险"}},
    };
    signInByTaps("个人用户", "请输入手机号码", "13800138001");
    // The names asked at the sign-in come first, undamaged.
    ASSERT_TRUE(waitFor([] { return NSURLSession::transfersInFlight() == 0; }));
    settle();
    int index = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        const std::string names = c.names;
        // Each reply's own happiness index tells when the header has taken it.
        const std::string happiness = std::to_string(++index);
        proxy->damage("/getProductsAndHappyIndex", {"names", DamagingProxy::onEnvelope([names, happiness](json& e) {
                                                        if (!e.contains("msg") || !e["msg"].is_object())
                                                            return;
                                                        e["msg"]["productNames"] = names;
                                                        e["msg"]["happinessindex"] = happiness;
                                                    })});
        const int before = proxy->damaged();
        // The header asks for the names each time the User centre shows a signed-in user.
        selectTab(kHomeTab);
        selectTab(kUserCentreTab);
        ASSERT_TRUE(waitFor([&] {
            settle();
            return proxy->damaged() > before;
        }));
        auto header = find<UserCenterTableViewHeader>();
        ASSERT_TRUE(header);
        ASSERT_TRUE(waitFor([&] {
            settle();
            return header->kestova()->text() == happiness && NSURLSession::transfersInFlight() == 0;
        }));
        std::vector<std::string> shown;
        EXPECT_TRUE(waitFor([&] {
            settle();
            shown.clear();
            for (const auto& bubble : header->bubbaleArray())
                if (!bubble->isHidden())
                    shown.push_back(bubble->titleForState(UIControlStateNormal));
            return shown == c.bubbles;
        })) << testing::PrintToString(shown);
    }
}

} // namespace
