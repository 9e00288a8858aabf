// The second design of the Guarantee tab and its announcement ticker.
#include "CatalogueScreenTest.h"

#include "UIButton.h"
#include "UIScrollView.h"
#include "UITableView.h"
#include "catalogue/AdvertisementView.h"
#include "catalogue/AnnouncementCell.h"
#include "catalogue/GuaranteeNewController.h"

#include <string>
#include <vector>

namespace {

class AlternativeTabTest : public CatalogueScreenTest {
protected:
    void open()
    {
        tab = GuaranteeNewController::create();
        navigation = UINavigationController::initWithRootViewController(tab);
        show(navigation);
        ASSERT_TRUE(
            waitFor([&] { return !tab->specialThemeArray().empty() && !tab->bannerView()->imageArray().empty(); }));
        settle();
    }
    std::shared_ptr<AnnouncementCell> ticker() const
    {
        return std::dynamic_pointer_cast<AnnouncementCell>(tab->tableView()->cellForRowAtIndexPath(NSIndexPath(0, 0)));
    }

    std::shared_ptr<GuaranteeNewController> tab;
    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(AlternativeTabTest, LoadsBannersAndThemesAndItsTapsOpenNothing)
{
    open();
    EXPECT_EQ(requestsTo("/picture/getCircleImage").back()["pictureType"], "4");
    EXPECT_EQ(tab->tableView()->numberOfSections(), 2);
    EXPECT_EQ(tab->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(tab->tableView()->numberOfRowsInSection(1), static_cast<long>(tab->specialThemeArray().size()));
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ASSERT_NE(ticker(), nullptr);

    // The four category buttons, a banner picture and a theme card: the screen stays alone.
    const std::vector<std::string> titles = {"旅游出行", "健康无忧", "交通安全", "个人财产"};
    for (size_t i = 0; i < titles.size(); ++i) {
        auto button = std::dynamic_pointer_cast<UIButton>(
            tab->tableView()->viewWithTag(GuaranteeNewController::kCategoryTagBase + static_cast<long>(i)));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->currentTitle(), titles[i]);
        ASSERT_TRUE(tap(button)) << titles[i];
    }
    ASSERT_TRUE(tap(tab->bannerView()->scrollView()->viewWithTag(AdvertisementView::kPageTagBase)));
    tab->tableView()->scrollToRowAtIndexPath(NSIndexPath(1, 0), UITableViewScrollPosition::Top, false);
    settle();
    ASSERT_TRUE(tapOver(label(tab->specialThemeArray().front().title)));
    advance(1.0);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(AlternativeTabTest, TickerAdvancesEveryThreeSecondsAndWrapsAround)
{
    open();
    auto cell = ticker();
    ASSERT_NE(cell, nullptr);
    const double step = cell->titleScrollView()->frame().size.height;
    // The screen gives its ticker no titles: it stays where it is.
    advance(AnnouncementCell::kInterval);
    EXPECT_EQ(cell->titleScrollView()->contentOffset().y, 0.0);

    cell->setTitleArr({"一号公告", "二号公告", "三号公告"});
    const std::vector<double> expected = {step, 2 * step, 0, step};
    for (double offset : expected) {
        advance(AnnouncementCell::kInterval - 0.01);
        advance(0.01);
        EXPECT_EQ(cell->titleScrollView()->contentOffset().y, offset);
    }
    // Titles set again replace the buttons; a single title never moves.
    cell->setTitleArr({"唯一公告"});
    EXPECT_EQ(cell->titleScrollView()->viewWithTag(AnnouncementCell::kTitleTagBase + 1), nullptr);
    cell->titleScrollView()->setContentOffset(CGPointMake(0, 0));
    advance(3 * AnnouncementCell::kInterval);
    EXPECT_EQ(cell->titleScrollView()->contentOffset().y, 0.0);
}

TEST_F(AlternativeTabTest, ATappedTitleReportsItsIndexWhenSomeoneListens)
{
    auto root = UIViewController::create();
    show(root);
    auto cell = AnnouncementCell::create(UITableViewCellStyle::Default, "reuseIdentifier");
    cell->setFrame(CGRectMake(0, 100, 375, 200));
    root->view()->addSubview(cell);
    cell->setTitleArr({"一号公告", "二号公告"});
    ASSERT_TRUE(tap("一号公告")); // nobody listens: nothing happens
    std::vector<long> tapped;
    cell->setDidSelectIndex([&](long index) { tapped.push_back(index); });
    cell->changeScrollContent();
    ASSERT_TRUE(tap("二号公告"));
    EXPECT_EQ(tapped, std::vector<long>{1});
}

TEST_F(AlternativeTabTest, Snapshots)
{
    SKIP_UNLESS_SNAPSHOTS_ASKED();
    open();
    drain(1.0);
    snapshotIfAsked("guarantee-new-tab");
}

TEST_F(AlternativeTabTest, Snapshot320)
{
    SKIP_UNLESS_SNAPSHOTS_ASKED();
    useScreenSize(CGSizeMake(320, 568));
    open();
    drain(1.0);
    snapshotIfAsked("guarantee-new-tab");
}

} // namespace
