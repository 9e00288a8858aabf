// The personal screens walked from the User centre of the composed application, by taps, each road
// checked against what the sandbox then holds.
#include "ComposedAppTest.h"

#include "AccountStore.h"
#include "UIButton.h"
#include "UILabel.h"
#include "catalogue/ExchangeResultViewController.h"
#include "flights/TripOrderViewController.h"
#include "rewards/ExpenditureRecordViewController.h"
#include "rewards/IntegralTableViewCell.h"
#include "rewards/IntegralViewController.h"
#include "ui/CityPickerView.h"
#include "usercenter/EditCommonAddressTableViewController.h"
#include "usercenter/PersonUserNameViewController.h"
#include "usercenter/PersonalUserInfoViewController.h"
#include "usercenter/UserCenterTableViewHeader.h"

#include <string>

#include <sys/stat.h>

namespace {

class PersonalRoadsTest : public ComposedAppTest {
protected:
    // A field of the account as the sandbox holds it.
    std::string heldByTheServer(const std::string& userId, const std::string& field)
    {
        return sandbox->withState([&](SandboxState& state) {
            const auto* user = state.store<AccountStore>().userWithId(userId);
            if (!user || !user->contains(field))
                return std::string("<none>");
            const auto& value = (*user)[field];
            return value.is_string() ? value.get<std::string>() : value.dump();
        });
    }
    void back()
    {
        advance(1); // a push still sliding in takes no tap
        ASSERT_TRUE(tapAt(CGPointMake(20, Metrics::kTopBarsHeight - 22)));
        advance(1);
    }
    void typeInto(const std::string& placeholder, const std::string& text)
    {
        auto field = textFieldWithPlaceholder(placeholder);
        ASSERT_TRUE(field) << placeholder;
        ASSERT_TRUE(tap(field));
        ASSERT_TRUE(type(field, text));
    }
    // The goods row named `name` on the points screen, scrolled into view, and its button tapped.
    void exchange(const std::string& name)
    {
        std::shared_ptr<IntegralTableViewCell> row;
        for (int i = 0; i < 6 && !row; ++i) {
            for (const auto& shown : onScreen<IntegralTableViewCell>())
                if (showsTextIn(shown, "名称：" + name)) {
                    const CGRect frame = shown->convertRect(shown->bounds(), nullptr);
                    if (frame.origin.y >= Metrics::kTopBarsHeight &&
                        CGRectGetMaxY(frame) < window->bounds().size.height)
                        row = shown;
                }
            if (!row) {
                drag({187, 500}, {187, 300}, 0.5);
                advance(1);
            }
        }
        ASSERT_TRUE(row) << name << " on " << top()->typeName();
        ASSERT_TRUE(tap(findIn<UIButton>(row, [](UIButton& b) { return b.currentTitle() == "立即兑换"; })));
        advance(1);
        ASSERT_TRUE(isA<EditCommonAddressTableViewController>(top()));
        advance(1);
        typeInto("填写姓名", "王小明");
        typeInto("填写手机号", "13800138001");
        ASSERT_TRUE(tapOver(styledLabel("*所在地区")));
        ASSERT_TRUE(turnWheelsTo({"北京市", "北京市", "朝阳区"}));
        ASSERT_TRUE(tap(buttonIn(find<CityPickerView>(), "完成")));
        advance(0.5);
        typeInto("填写详细地址", "建国路88号");
        // The keyboard covers the button: a tap below the rows puts it away first.
        tapAt(CGPointMake(187, 480));
        advance(1);
        ASSERT_TRUE(tap("完成"));
        ASSERT_TRUE(waitFor([&] {
            settle();
            return isA<ExchangeResultViewController>(top());
        }));
        advance(1);
    }
};

TEST_F(PersonalRoadsTest, ANicknameIsRefusedBlankKeptToFifteenCharactersAndShownInTheHeader)
{
    signInByTaps("个人用户", "请输入手机号码", "13800138001");
    auto field = clearedNicknameField();
    ASSERT_TRUE(field);
    ASSERT_TRUE(tap("确定"));
    EXPECT_TRUE(waitForText("昵称不能为空"));
    advance(2.5);
    EXPECT_EQ(heldByTheServer("1", "nickname"), "旅行者小王");

    ASSERT_TRUE(tap(field));
    ASSERT_TRUE(type(field, "环游世界🌏的小王和他的朋友们一起去看海"));
    // Fifteen characters as the phone counts them: the emoji counts two.
    const std::string kept = field->text();
    EXPECT_EQ(kept, "环游世界🌏的小王和他的朋友们");
    ASSERT_TRUE(tap("确定"));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return isA<PersonalUserInfoViewController>(top());
    }));
    EXPECT_EQ(heldByTheServer("1", "nickname"), kept);
    backToRoot();
    EXPECT_TRUE(waitForText(kept));
}

TEST_F(PersonalRoadsTest, AnExchangeLowersThePointsWithADetailRowAndTooFewPointsAreRefused)
{
    signInByTaps("个人用户", "请输入手机号码", "13800138001");
    const long long before = std::stoll(heldByTheServer("1", "availableintegral"));
    ASSERT_TRUE(tapTile("积分"));
    advance(1);
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !onScreen<IntegralTableViewCell>().empty();
    }));
    exchange("旅行颈枕");
    auto result = std::dynamic_pointer_cast<ExchangeResultViewController>(top());
    EXPECT_TRUE(result->input().isSuccess);
    EXPECT_EQ(std::stoll(heldByTheServer("1", "availableintegral")), before - 300);

    // Back on the points screen, the figure and the detail row follow.
    back();
    ASSERT_TRUE(isA<IntegralViewController>(top())) << top()->typeName() << " " << stack()->viewControllers().size();
    EXPECT_TRUE(showsText(std::to_string(before - 300)));
    ASSERT_TRUE(tap("积分明细"));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return showsText("-300");
    }));
    back();

    // The rest cannot pay for the umbrella: refused with the server's text, nothing changed.
    exchange("折叠雨伞");
    result = std::dynamic_pointer_cast<ExchangeResultViewController>(top());
    EXPECT_FALSE(result->input().isSuccess);
    EXPECT_TRUE(showsText("积分不足，兑换失败"));
    EXPECT_EQ(std::stoll(heldByTheServer("1", "availableintegral")), before - 300);
}

TEST_F(PersonalRoadsTest, AnUnpaidTripOrderIsFoundAgainFromTheUserCentre)
{
    signInByTaps("个人用户", "请输入手机号码", "13800138001");
    ASSERT_TRUE(tapMenuRow("我的订单"));
    ASSERT_TRUE(tapOver(label("出行订单")));
    advance(1);
    ASSERT_TRUE(isA<TripOrderViewController>(top()));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return showsText("立即支付");
    }));
    EXPECT_TRUE(showsText("待付款"));
}

} // namespace

namespace {

class SignOutRoadTest : public ComposedAppTest {};

// 设置 lies low in the centre's list: the list is scrolled to reach it. Signed out, the centre shows
// from its top again, with "登录/注册" whole under the top of the screen.
TEST_F(SignOutRoadTest, ASignOutShowsTheUserCentreFromItsTop)
{
    signInByTaps("个人用户", "请输入手机号码", "13800138001");
    auto list = find<UserCenterTableView>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(tapMenuRow("设置"));
    ASSERT_TRUE(isA<SettingViewController>(top()));
    ASSERT_GT(list->contentOffset().y, -list->contentInset().top) << "the list was scrolled to reach 设置";
    ASSERT_TRUE(tap("退出登录"));
    advance(1);
    ASSERT_TRUE(waitFor([&] {
        settle();
        return isA<UserCenterViewController>(top()) && button("登录/注册") != nullptr;
    }));
    advance(1);
    auto signIn = button("登录/注册");
    const CGRect shown = signIn->convertRect(signIn->bounds(), nullptr);
    EXPECT_GE(shown.origin.y, 0);
    EXPECT_TRUE(CGRectContainsRect(list->convertRect(list->bounds(), nullptr), shown));
    EXPECT_EQ(list->contentOffset().y, -list->contentInset().top);
}

// A later launch finds "LoginStatus" stored by an earlier one: opening the signed-out centre changes
// nothing, so it rewrites no file while its first frame is drawn.
TEST_F(SignOutRoadTest, TheSignedOutUserCentreOfALaterLaunchRewritesNoDefaults)
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setBool(false, "LoginStatus");
    struct stat before {};
    ASSERT_EQ(::stat(defaults.path().c_str(), &before), 0);
    selectTab(kUserCentreTab);
    ASSERT_TRUE(isA<UserCenterViewController>(top()));
    ASSERT_TRUE(button("登录/注册"));
    struct stat after {};
    ASSERT_EQ(::stat(defaults.path().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(defaults.boolForKey("LoginStatus"));
}

} // namespace
