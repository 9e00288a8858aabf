#pragma once

#include "AppTestSupport.h"

#include "NSBundle.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UINavigationController.h"
#include "UIPageControl.h"
#include "UITabBar.h"
#include "UITabBarController.h"
#include "UITableViewCell.h"
#include "UITextField.h"
#include "accounts/BlindAccountViewController.h"
#include "app/AppDelegate.h"
#include "app/RootViewController.h"
#include "catalogue/AdvertisementView.h"
#include "flights/TripOrderViewController.h"
#include "home/FavoriteViewController.h"
#include "orders/MyOrderViewController.h"
#include "rewards/IntegralViewController.h"
#include "rewards/MyBalanceViewController.h"
#include "rewards/MyWalletViewController.h"
#include "ui/Metrics.h"
#include "usercenter/CommonInfoViewController.h"
#include "usercenter/PersonUserNameViewController.h"
#include "usercenter/PersonalUserInfoViewController.h"
#include "usercenter/SettingViewController.h"
#include "usercenter/UserCenterTableView.h"
#include "usercenter/UserCenterViewController.h"
#include "usercenter/UserCetnterBalanceView.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

inline constexpr long kHomeTab = 0;
inline constexpr long kGuaranteeTab = 1;
inline constexpr long kMallTab = 2;
inline constexpr long kUserCentreTab = 4;

template <class T> inline bool isA(const std::shared_ptr<UIViewController>& screen)
{
    return std::dynamic_pointer_cast<T>(screen) != nullptr;
}

// The application launched as a person launches it a second time (straight to the tabs), its
// sandbox in the process, and a person's hand: tabs, the login screen, menu rows and tiles.
class ComposedAppTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        AppScreenTest::SetUp();
        startSandbox();
        launch();
    }
    void TearDown() override
    {
        if (window)
            window->setRootViewController(nullptr);
        AppScreenTest::TearDown();
    }

    // Launches the application on the home as it is, as a person does a second time.
    void launch()
    {
        // A later launch: straight to the tabs.
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setObject(
            NSBundle::mainBundle().infoDictionary().value("CFBundleShortVersionString", std::string("1.0.0")),
            "appVersion");
        defaults.synchronize();
        UIApplication::sharedApplication().reset();
        delegate = std::make_shared<AppDelegate>();
        UIApplication::sharedApplication().launchWithDelegate(delegate);
        window = delegate->window();
        settle();
        tabs = std::dynamic_pointer_cast<RootViewController>(window->rootViewController());
        ASSERT_TRUE(tabs);
    }

    void selectTab(long index)
    {
        ASSERT_TRUE(tap(tabs->tabBar()->buttonAtIndex(index)));
        settle();
    }
    std::shared_ptr<UINavigationController> stack() const
    {
        return std::dynamic_pointer_cast<UINavigationController>(tabs->selectedViewController());
    }
    std::shared_ptr<UIViewController> top() const { return stack()->topViewController(); }
    void backToRoot()
    {
        for (int i = 0; i < 6 && stack()->viewControllers().size() > 1; ++i) {
            ASSERT_TRUE(tapAt(CGPointMake(20, Metrics::kTopBarsHeight - 22)));
            advance(1);
        }
        ASSERT_EQ(stack()->viewControllers().size(), 1u);
    }

    // Signs in through the login screen that the User centre's button presents.
    void signInByTaps(const char* kind, const char* accountPlaceholder, const std::string& account)
    {
        selectTab(kUserCentreTab);
        ASSERT_TRUE(tap("登录/注册"));
        advance(1);
        signInOnLoginScreen(kind, accountPlaceholder, account);
        // The User centre notices the sign-in when it shows again.
        selectTab(kHomeTab);
        selectTab(kUserCentreTab);
        ASSERT_TRUE(waitFor([&] {
            settle();
            auto centre = std::dynamic_pointer_cast<UserCenterViewController>(stack()->viewControllers().front());
            return centre && centre->isLogin();
        }));
    }

    // Signs in on the login screen shown: the kind of user, the account and the password, then 登录.
    void signInOnLoginScreen(const char* kind, const char* accountPlaceholder, const std::string& account)
    {
        ASSERT_TRUE(tapSegment(kind));
        for (const auto& [placeholder, text] :
             {std::pair<std::string, std::string>{accountPlaceholder, account}, {"请输入密码", "abc12345"}}) {
            auto field = textFieldWithPlaceholder(placeholder);
            ASSERT_TRUE(field) << placeholder;
            ASSERT_TRUE(tap(field));
            ASSERT_TRUE(type(field, text));
        }
        ASSERT_TRUE(tap("登录"));
        ASSERT_TRUE(waitForText("登录成功"));
        advance(2);
        ASSERT_FALSE(tabs->presentedViewController());
    }

    // The button titled `title` in `container` that a tap at its middle reaches, seen whole between
    // `top` and the window's foot; nullptr when there is none (a card may hold a button hidden).
    template <class Container>
    std::shared_ptr<UIButton> reachableButton(const Container& container, const std::string& title, double top)
    {
        auto button = findIn<UIButton>(container, [&](UIButton& b) { return b.currentTitle() == title; });
        if (!button)
            return nullptr;
        const CGRect frame = button->convertRect(button->bounds(), nullptr);
        const auto hit = window->hitTest(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)), nullptr);
        if (hit && hit->isDescendantOfView(button.get()) && frame.origin.y >= top &&
            CGRectGetMaxY(frame) <= window->bounds().size.height)
            return button;
        return nullptr;
    }

    // The menu row showing `title`, brought whole between the bars the way a person does.
    std::shared_ptr<UITableViewCell> menuRow(const std::string& title)
    {
        auto cell = rowBroughtIntoView(title, 0, window->bounds().size.height - 49);
        if (!cell)
            ADD_FAILURE() << "no row " << title;
        return cell;
    }
    // The 保障 tab is selected and its banner shows its first picture (false when it does not).
    bool firstBannerShown()
    {
        selectTab(kGuaranteeTab);
        return waitFor([&] {
            settle();
            auto banner = find<AdvertisementView>();
            auto dots = find<UIPageControl>();
            return banner && !banner->imageArray().empty() && dots && dots->currentPage() == 0;
        });
    }
    bool tapMenuRow(const std::string& title)
    {
        auto cell = menuRow(title);
        if (!cell)
            return false;
        const CGRect frame = cell->convertRect(cell->bounds(), nullptr);
        tapAt(CGPointMake(CGRectGetMidX(frame) + 40, CGRectGetMinY(frame) + std::min(20.0, frame.size.height / 2)));
        advance(1);
        return true;
    }
    // The order list on top of the stack, and whether its tab lists an order.
    std::shared_ptr<MyOrderViewController> orders() const
    {
        return std::dynamic_pointer_cast<MyOrderViewController>(stack()->viewControllers().back());
    }
    bool listed(long tab, const std::string& policyNo) const
    {
        const auto* shown = orders() ? orders()->ordersOfTab(tab) : nullptr;
        if (!shown)
            return false;
        for (const auto& order : *shown)
            if (order.policyNo == policyNo)
                return true;
        return false;
    }
    // The nickname screen, opened from the User centre through 个人资料 and the 昵称 row, its field
    // cleared with its delete button.
    std::shared_ptr<UITextField> clearedNicknameField()
    {
        if (!tapMenuRow("个人资料") || !waitFor([&] {
                settle();
                return containerShowing<UITableViewCell>("昵称") != nullptr;
            }))
            return nullptr;
        tapOver(containerShowing<UITableViewCell>("昵称"));
        advance(1);
        auto field = textFieldWithPlaceholder("请输入昵称");
        if (!isA<PersonUserNameViewController>(top()) || !field || !tap(imageButton("userCenter_deleteBtn")))
            return nullptr;
        return field;
    }
    // The left card of the first row of the 保障 tab, once the products have arrived.
    std::shared_ptr<UIView> firstProductCard() { return productCardOfFirstRow(true); }
    // The left or right card of the first row of the 保障 tab, once the products have arrived.
    std::shared_ptr<UIView> productCardOfFirstRow(bool left)
    {
        std::shared_ptr<UIView> card;
        waitFor([&] {
            settle();
            auto cards = findAll<UIView>([&](UIView& v) {
                const CGRect f = v.convertRectToView(v.bounds(), window.get());
                return std::string(v.typeName()) == "RecommendInsuranceView" && CGRectGetMidY(f) < 500 &&
                       (CGRectGetMidX(f) < 187) == left && v.window();
            });
            card = cards.empty() ? nullptr : cards.front();
            return card != nullptr;
        });
        return card;
    }
    bool tapTile(const std::string& title)
    {
        auto found = containerShowing<UserCetnterBalanceView>(title);
        return found && tap(findIn<UIButton>(found));
    }

    // 我的订单 opens in place into its kinds of order; a kind is tapped once the row is open.
    bool tapOrderKind(const std::string& kind)
    {
        if (!find<UserCenterTableView>()->isOpen() && !tapMenuRow("我的订单"))
            return false;
        return tapOver(label(kind));
    }

    struct Reach {
        const char* what;
        std::function<bool()> tapIt;
        std::function<bool(const std::shared_ptr<UIViewController>&)> opened;
    };

    std::vector<Reach> userCentreReaches()
    {
        return {
            {"我的钱包", [&] { return tapMenuRow("我的钱包"); }, isA<MyWalletViewController>},
            {"余额", [&] { return tapTile("余额"); }, isA<MyBalanceViewController>},
            {"积分", [&] { return tapTile("积分"); }, isA<IntegralViewController>},
            {"个人资料", [&] { return tapMenuRow("个人资料"); }, isA<PersonalUserInfoViewController>},
            {"我的订单 → 保险订单", [&] { return tapOrderKind("保险订单"); }, isA<MyOrderViewController>},
            {"我的订单 → 出行订单", [&] { return tapOrderKind("出行订单"); }, isA<TripOrderViewController>},
            {"我的收藏", [&] { return tapMenuRow("我的收藏"); }, isA<FavoriteViewController>},
            {"常用信息", [&] { return tapMenuRow("常用信息"); }, isA<CommonInfoViewController>},
            {"其他账号绑定", [&] { return tapMenuRow("其他账号绑定"); }, isA<BlindAccountViewController>},
            {"设置", [&] { return tapMenuRow("设置"); }, isA<SettingViewController>},
        };
    }

    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<RootViewController> tabs;
};
