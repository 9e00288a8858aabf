// A screen a person leaves is freed: nothing (its own callbacks, a timer, an observer, a view it
// owns, a request in flight once answered) keeps it alive after it is popped.
#include "ComposedAppTest.h"

#include "UIButton.h"
#include "UITableViewCell.h"
#include "catalogue/BannerDetailViewController.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "flights/ShopViewController.h"
#include "home/HomeItemTableViewCell.h"
#include "home/MessageDetailController.h"
#include "orderform/GuaranteeOrderViewController.h"
#include "rewards/MyGoldViewController.h"
#include "rewards/MyTeamViewController.h"

#include <memory>
#include <vector>

namespace {

inline constexpr long kMessagesTab = 3;

class ScreensFreedTest : public ComposedAppTest {
protected:
    // Opens each screen, goes back to the tab's root and expects the screen gone.
    void expectEachFreed(const std::vector<Reach>& reaches)
    {
        for (const auto& reach : reaches) {
            std::weak_ptr<UIViewController> left = opened(reach);
            if (left.expired())
                continue;
            backToRoot();
            EXPECT_TRUE(waitFor([&] {
                advance(0.5);
                return left.expired();
            })) << reach.what
                << " is kept alive after it was left";
        }
    }
    std::shared_ptr<UIViewController> opened(const Reach& reach)
    {
        // A tap that lands while a list is still arriving or moving on a busy machine is tried again.
        bool tapped = false;
        for (int attempt = 0; attempt < 3 && !tapped; ++attempt) {
            tapped = reach.tapIt();
            if (!tapped)
                backToRoot();
        }
        if (!tapped) {
            ADD_FAILURE() << reach.what << " could not be tapped";
            return nullptr;
        }
        std::shared_ptr<UIViewController> screen;
        if (!waitFor(
                [&] {
                    advance(0.5);
                    screen = top();
                    return reach.opened(screen);
                },
                5)) {
            ADD_FAILURE() << reach.what << " opened " << (screen ? screen->typeName() : "nothing");
            backToRoot();
            return nullptr;
        }
        return screen;
    }

    // A Home tile by its caption, its row brought between the bars.
    bool tapHomeTile(const std::string& caption)
    {
        selectTab(kHomeTab);
        if (!rowBroughtIntoView(caption, Metrics::kTopBarsHeight, window->bounds().size.height - 49))
            return false;
        return tap(containerShowing<UIButton>(caption));
    }
    bool tapOnceShown(const std::string& title)
    {
        advance(1);
        return waitFor([&] {
                   settle();
                   return button(title) != nullptr;
               }) &&
               tap(title);
    }
};

TEST_F(ScreensFreedTest, EveryUserCentreScreenOfATourGuide)
{
    signInByTaps("导游", "请输入手机号码", "13800138002");
    auto reaches = userCentreReaches();
    reaches.push_back({"金元宝", [&] { return tapTile("金元宝"); }, isA<MyGoldViewController>});
    reaches.push_back({"我的团队", [&] { return tapMenuRow("我的团队"); }, isA<MyTeamViewController>});
    expectEachFreed(reaches);
}

TEST_F(ScreensFreedTest, ProductOrderFormPolicyWebPageMallAndMessages)
{
    signInByTaps("个人用户", "请输入手机号码", "13800138001");
    const auto productDetail = [&] { return tapHomeTile("周末出游"); };
    expectEachFreed({
        {"product detail", productDetail, isA<GuaranteeDetailViewController>},
        {"order form", [&] { return productDetail() && tapOnceShown("立即投保"); }, isA<GuaranteeOrderViewController>},
        {"web page", [&] { return tapHomeTile("全家"); }, isA<BannerDetailViewController>},
        {"flight search", [&] { return tapHomeTile(HomeItemTableViewCell::kFlightSearchCaption); },
         isA<ShopViewController>},
        {"policy document",
         [&] {
             selectTab(kUserCentreTab);
             if (!find<UserCenterTableView>()->isOpen() && !tapMenuRow("我的订单"))
                 return false;
             if (!tapOver(label("保险订单")) || !tapOnceShown("已支付"))
                 return false;
             // The paid orders arrive, then the person scrolls to one.
             if (!waitFor([&] {
                     advance(0.5);
                     return label("查看保单") != nullptr;
                 }))
                 return false;
             auto order = rowBroughtIntoView("查看保单", Metrics::kTopBarsHeight, window->bounds().size.height);
             return order &&
                    tapOver(findIn<UILabel>(order, [](UILabel& caption) { return caption.text() == "查看保单"; }));
         },
         isA<GuaranteeWebViewController>},
        {"a Mall activity",
         [&] {
             selectTab(kMallTab);
             return waitFor([&] {
                        settle();
                        return !onScreen<UITableViewCell>().empty();
                    }) &&
                    tapOver(onScreen<UITableViewCell>().front());
         },
         isA<ShopViewController>},
        {"a message",
         [&] {
             selectTab(kMessagesTab);
             return waitFor([&] {
                        settle();
                        return containerShowing<UITableViewCell>("保单生效通知") != nullptr;
                    }) &&
                    tap(containerShowing<UITableViewCell>("保单生效通知"));
         },
         isA<MessageDetailController>},
    });
}

} // namespace
