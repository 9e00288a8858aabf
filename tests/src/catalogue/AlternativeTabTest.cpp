// The second design of the Guarantee tab and its announcement ticker.
#include "CatalogueScreenTest.h"
#include "ViewRelations.h"

#include "UIButton.h"
#include "UIScrollView.h"
#include "UITableView.h"
#include "catalogue/AdvertisementView.h"
#include "catalogue/AnnouncementCell.h"
#include "catalogue/GuaranteeNewController.h"

#include <string>
#include <vector>

namespace {

// Both members stay null until open() runs. The third test never calls it and puts a lone
// AnnouncementCell on a plain root screen instead.
class AlternativeTabTest : public CatalogueScreenTest {
protected:
    // The ASSERT_TRUE inside ends only this helper, not the calling test, so after a failed wait
    // the test goes on and stops at its own checks.
    void open()
    {
        tab = GuaranteeNewController::create();
        navigation = UINavigationController::initWithRootViewController(tab);
        show(navigation);
        // Themes and banners fill two separate lists, so the wait ends only when neither is empty.
        // The tests read front() of the theme list and tap a banner picture, which need both.
        ASSERT_TRUE(
            waitFor([&] { return !tab->specialThemeArray().empty() && !tab->bannerView()->imageArray().empty(); }));
        settle();
    }
    std::shared_ptr<AnnouncementCell> ticker() const { return find<AnnouncementCell>(); }
    // The strip of titles that the ticker scrolls.
    std::shared_ptr<UIScrollView> tickerStrip(const std::shared_ptr<AnnouncementCell>& cell) const
    {
        // Any count other than one gives null, so a cell with a second scroll view stops the test
        // at its ASSERT_NE instead of having the wrong strip measured.
        const auto strips = findAllIn<UIScrollView>(cell);
        return strips.size() == 1 ? strips.front() : nullptr;
    }

    std::shared_ptr<GuaranteeNewController> tab;
    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(AlternativeTabTest, LoadsBannersAndThemesAndItsTapsOpenNothing)
{
    open();
    letRepliesArrive();
    snapshotIfAsked("guarantee-new-tab");
    // back() is the latest request to that path, so this checks the list type the tab asked for
    // last.
    EXPECT_EQ(requestsTo("/picture/getCircleImage").back()["pictureType"], "4");
    auto list = find<UITableView>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->numberOfSections(), 2);
    EXPECT_EQ(list->numberOfRowsInSection(0), 1);
    EXPECT_EQ(list->numberOfRowsInSection(1), static_cast<long>(tab->specialThemeArray().size()));
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ASSERT_NE(ticker(), nullptr);

    // The four category buttons, a banner picture and a theme card: the screen stays alone.
    const std::vector<std::string> titles = {"旅游出行", "健康无忧", "交通安全", "个人财产"};
    for (size_t i = 0; i < titles.size(); ++i) {
        ASSERT_NE(button(titles[i]), nullptr) << titles[i];
        ASSERT_TRUE(tap(titles[i])) << titles[i];
    }
    ASSERT_TRUE(tapOver(find<AdvertisementView>())) << "the banner's picture";
    // Row 0 of section 1 is the first theme. It is brought to the top without animation so that
    // its title is on screen for the tap below.
    list->scrollToRowAtIndexPath(NSIndexPath(1, 0), UITableViewScrollPosition::Top, false);
    settle();
    ASSERT_TRUE(tapOver(label(tab->specialThemeArray().front().title)));
    // A push or a presentation would need time to show. One second passes before the stack is
    // counted, so a late screen would still be noticed.
    advance(1.0);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(AlternativeTabTest, TickerAdvancesEveryThreeSecondsAndWrapsAround)
{
    open();
    auto cell = ticker();
    ASSERT_NE(cell, nullptr);
    auto strip = tickerStrip(cell);
    ASSERT_NE(strip, nullptr);
    // One title fills the strip's height, so this height is the distance of one move and the
    // offsets below are multiples of it.
    const double step = strip->frame().size.height;
    // The screen gives its ticker no titles: it stays where it is.
    advance(AnnouncementCell::kInterval);
    EXPECT_EQ(strip->contentOffset().y, 0.0);

    cell->setTitleArr({"一号公告", "二号公告", "三号公告"});
    // With three titles the moves go from 0 to step, to 2 * step, back to 0 and on to step. The
    // fourth value shows that the ticker keeps running after it wraps.
    const std::vector<double> expected = {step, 2 * step, 0, step};
    for (double offset : expected) {
        // The two advances add up to one interval, so each pass of the loop covers exactly one
        // move.
        advance(AnnouncementCell::kInterval - 0.01);
        advance(0.01);
        EXPECT_EQ(strip->contentOffset().y, offset);
    }
    // Titles set again replace the buttons; a single title never moves.
    cell->setTitleArr({"唯一公告"});
    EXPECT_TRUE(showsTextIn(cell, "唯一公告"));
    EXPECT_FALSE(showsTextIn(cell, "二号公告"));
    // The last pass left the strip at step. It is put back to 0 so that the check after three
    // intervals measures new movement and not the old offset.
    strip->setContentOffset(CGPointMake(0, 0));
    advance(3 * AnnouncementCell::kInterval);
    EXPECT_EQ(strip->contentOffset().y, 0.0);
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
    // Moves the strip on by one title without waiting for the interval, which brings the second
    // title to where it can be tapped.
    cell->changeScrollContent();
    ASSERT_TRUE(tap("二号公告"));
    // Indexes count from 0, so the second title reports 1. The tap made before the listener was
    // set is not delivered later, or the list would hold two entries.
    EXPECT_EQ(tapped, std::vector<long>{1});
}

// At 320 x 568 the four category buttons stand two by two across the screen, each title whole,
// above the ticker.
TEST_F(AlternativeTabTest, TheCategoriesStandTwoByTwoAtTheSmallScreen)
{
    // The size is set before open() so that the tab is laid out for 320 points from the start.
    useScreenSize(CGSizeMake(320, 568));
    open();
    letRepliesArrive();
    snapshotIfAsked("guarantee-new-tab");
    const std::vector<std::string> titles = {"旅游出行", "健康无忧", "交通安全", "个人财产"};
    std::vector<std::shared_ptr<UIButton>> buttons;
    for (const auto& title : titles) {
        auto shown = button(title);
        ASSERT_NE(shown, nullptr) << title;
        EXPECT_TRUE(ViewRelations::isInside(*shown, *window)) << title;
        EXPECT_TRUE(ViewRelations::fitsText(*shown->titleLabel())) << title;
        buttons.push_back(shown);
    }
    // The first two checks order each row (0 before 1, 2 before 3) and the next two order each
    // column (2 under 0, 3 under 1). Together they fix the place of all four titles.
    EXPECT_TRUE(ViewRelations::isLeftOf(*buttons[0], *buttons[1]));
    EXPECT_TRUE(ViewRelations::isLeftOf(*buttons[2], *buttons[3]));
    EXPECT_TRUE(ViewRelations::isBelow(*buttons[2], *buttons[0]));
    EXPECT_TRUE(ViewRelations::isBelow(*buttons[3], *buttons[1]));
    ASSERT_NE(ticker(), nullptr);
    EXPECT_TRUE(ViewRelations::isBelow(*ticker(), *buttons[2]));
}

} // namespace
