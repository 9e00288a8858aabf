#pragma once

// The composed application walked by a person's taps: every User centre row and tile, a product, its
// order form, a web page, the flight search, a policy, a Mall activity and a message, each opened and
// left again. Shared by the tests that check left screens are freed and the memory they give back.
#include "ComposedAppTest.h"

#include "NSURLSession.h"
#include "UIButton.h"
#include "UITableViewCell.h"
#include "catalogue/BannerDetailViewController.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "flights/ShopViewController.h"
#include "home/HomeItemTableViewCell.h"
#include "home/MessageDetailController.h"
#include "home/MessageTopView.h"
#include "orderform/GuaranteeOrderViewController.h"

#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

inline constexpr long kMessagesTab = 3;

class ScreensWalk : public ComposedAppTest {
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
    // Lets `seconds` pass on the clock only while no request is on its way, so that none reaches its
    // time-out on that clock however slow the machine; else runs what is due.
    void advanceUnlessARequestIsOnItsWay(double seconds)
    {
        if (NSURLSession::transfersInFlight() == 0)
            advance(seconds);
        else
            settle();
    }
    // The product detail on top has its product: 立即投保 acts only then.
    bool productArrived()
    {
        return waitFor([&] {
            advanceUnlessARequestIsOnItsWay(0.5);
            auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(top());
            return detail && detail->insuranceModel().has_value();
        });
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

    // The sample traveller signed in by taps; whether the User centre shows the user.
    bool travellerSignedIn()
    {
        signInByTaps("个人用户", "请输入手机号码", "13800138001");
        auto centre = tabs ? std::dynamic_pointer_cast<UserCenterViewController>(top()) : nullptr;
        return centre && centre->isLogin();
    }

    // One round as a traveller: every User centre row and tile, then the screens beyond it, each
    // opened and left; the number that opened.
    int walkEveryScreenOnce()
    {
        selectTab(kUserCentreTab);
        auto reaches = userCentreReaches();
        for (auto& reach : beyondUserCentreReaches())
            reaches.push_back(std::move(reach));
        int opens = 0;
        for (const auto& reach : reaches) {
            if (opened(reach))
                ++opens;
            backToRoot();
            advance(0.5);
        }
        // The person pauses on a tab's root before going on.
        advance(2);
        return opens;
    }

    // The memory the process holds in the machine's memory now, in MB.
    static double residentMegabytes()
    {
        std::ifstream statm("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    }

    // The person waits for the opened policy's file to show. The walk goes on quickly on the manual
    // clock, so a download left running reached its time-out on that clock before the file arrived:
    // the clock stands still while the file arrives. The server draws the policy as it is asked
    // for, seconds of processor time under the sanitizers: on a crowded machine that takes longer
    // than the common patience.
    bool policyDownloaded()
    {
        std::shared_ptr<GuaranteeWebViewController> policy;
        const auto downloaded = [&] { return policy && policy->pdfPath().has_value(); };
        waitFor(
            [&] {
                settle();
                policy = std::dynamic_pointer_cast<GuaranteeWebViewController>(top());
                return downloaded() || showsText(GuaranteeWebViewController::kDownloadFailedText);
            },
            4 * kPatience);
        EXPECT_TRUE(downloaded()) << "the electronic policy did not download";
        return downloaded();
    }

    // From the User centre's 我的订单, the paid insurance orders, one whose 查看保单 a tap reaches
    // brought into view (an order without a policy keeps its buttons hidden); false when none shows.
    bool paidOrderBroughtIntoView()
    {
        selectTab(kUserCentreTab);
        if (!find<UserCenterTableView>()->isOpen() && !tapMenuRow("我的订单"))
            return false;
        if (!tapOver(label("保险订单")) || !tapOnceShown("已支付"))
            return false;
        // The paid orders arrive, then the person scrolls to one.
        if (!waitFor([&] {
                advanceUnlessARequestIsOnItsWay(0.5);
                return label("查看保单") != nullptr;
            }))
            return false;
        if (!rowBroughtIntoView("查看保单", Metrics::kTopBarsHeight, window->bounds().size.height))
            return false;
        const double middle = window->bounds().size.width / 2;
        for (int i = 0; i < 8; ++i) {
            if (reachablePolicyButton())
                return true;
            drag({middle, 450}, {middle, 250}, 0.5);
            advance(1);
        }
        return false;
    }
    // The 查看保单 of an order in view that a tap reaches; nullptr when none does.
    std::shared_ptr<UIButton> reachablePolicyButton()
    {
        for (const auto& row : onScreen<UITableViewCell>())
            if (auto button = reachableButton(row, "查看保单", Metrics::kTopBarsHeight))
                return button;
        return nullptr;
    }

    // The screens outside the User centre: a product and its order form, a web page, the flight search,
    // a paid order's policy, a Mall activity and a message (the message needs a traveller's orders).
    std::vector<Reach> beyondUserCentreReaches()
    {
        const auto productDetail = [&] { return tapHomeTile("周末出游"); };
        return {
            {"product detail", productDetail, isA<GuaranteeDetailViewController>},
            {"order form", [=, this] { return productDetail() && productArrived() && tapOnceShown("立即投保"); },
             isA<GuaranteeOrderViewController>},
            {"web page", [&] { return tapHomeTile("全家"); }, isA<BannerDetailViewController>},
            {"flight search", [&] { return tapHomeTile(HomeItemTableViewCell::kFlightSearchCaption); },
             isA<ShopViewController>},
            {"policy document",
             [&] { return paidOrderBroughtIntoView() && tapOver(reachablePolicyButton()) && policyDownloaded(); },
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
                 // Once read, the message moves from the unread list to the read one.
                 const auto message = [&] { return containerShowing<UITableViewCell>("保单生效通知"); };
                 if (!waitFor([&] {
                         settle();
                         return !onScreen<UITableViewCell>().empty();
                     }))
                     return false;
                 for (const char* list : {"", "已读", "未读"}) {
                     if (auto choice = *list ? button(list) : nullptr)
                         tap(choice);
                     if (waitFor(
                             [&] {
                                 settle();
                                 return message() != nullptr;
                             },
                             3)) {
                         // The person pushes the list up until the row shows whole below its top bar;
                         // a pull down would refresh the list and empty it for a moment.
                         const double middle = window->bounds().size.width / 2;
                         for (int i = 0; i < 8; ++i) {
                             auto row = message();
                             const CGRect frame = row ? row->convertRect(row->bounds(), nullptr) : CGRectZero;
                             if (row && frame.origin.y >= MessageTopView::kHeight &&
                                 CGRectGetMaxY(frame) <= window->bounds().size.height - 49)
                                 return tap(row);
                             drag({middle, 450}, {middle, 250}, 0.5);
                             advance(1);
                         }
                         return false;
                     }
                 }
                 return false;
             },
             isA<MessageDetailController>},
        };
    }
};
