// The column layout and the declared navigation bar style.

#include "ScreenTest.h"

#include "UIImage.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "ui/BaseViewController.h"
#include "ui/ColumnLayout.h"
#include "ui/Palette.h"

namespace {

class LayoutPrimitivesTest : public ScreenTest {};

// One column is followed through its whole life, so each expected number builds on the frames left
// by the steps before it. Inserting a step in the middle shifts every later y and also the list of
// reported bottoms.
TEST_F(LayoutPrimitivesTest, ColumnStacksWithGapsAndMovesWhatIsBelowAChange)
{
    auto host = UIView::create(CGRectMake(0, 0, 320, 600));
    // The 10 is the y at which the first view lands, since that view is added without a gap.
    ColumnLayout column(host, 10);
    std::vector<double> bottoms;
    // Collects each reported bottom for the comparison further down. Adding space reports nothing
    // by itself: the list goes from 30 straight to 68, with no 33 between them.
    column.setBottomChanged([&](double bottom) { bottoms.push_back(bottom); });
    auto first = column.add(UIView::create(CGRectMake(5, 0, 100, 0)), 20);
    column.addSpace(3);
    // The y of 99 is overwritten: the first view ends at 30, and 3 of space plus 5 of gap give 38.
    auto second = column.add(UIView::create(CGRectMake(7, 99, 50, 30)), 30, 5);
    auto third = column.add(UIView::create(CGRectMake(0, 0, 320, 40)));
    EXPECT_EQ(first->superview(), host.get());
    EXPECT_EQ(first->frame(), CGRectMake(5, 10, 100, 20)) << "keeps its x and width";
    EXPECT_EQ(second->frame(), CGRectMake(7, 38, 50, 30)) << "space and gap under the first";
    EXPECT_EQ(third->frame(), CGRectMake(0, 68, 320, 40)) << "keeps its own height";
    EXPECT_EQ(column.bottom(), 108);

    column.setHeight(*first, 50);
    EXPECT_EQ(first->frame().size.height, 50);
    EXPECT_EQ(second->frame().origin.y, 68);
    EXPECT_EQ(third->frame().origin.y, 98);

    // The 3 points from addSpace() go away together with the view added after them, so the third
    // view moves up to 10 + 50 = 60 and not to 63.
    column.setHidden(*second, true);
    EXPECT_EQ(third->frame().origin.y, 60) << "a hidden view and its gap take no room";
    column.setHidden(*second, false);
    EXPECT_EQ(third->frame().origin.y, 98);

    // The column does not see a frame that is set directly on a view, so restack() has to follow.
    // It keeps the new height of 10, and the bottom becomes 98 + 10 = 108.
    third->setFrame(CGRectMake(0, 98, 320, 10)); // sized itself
    column.restack();
    EXPECT_EQ(column.bottom(), 108);
    EXPECT_EQ(bottoms, (std::vector<double>{30, 68, 108, 138, 100, 138, 108}));

    auto stranger = UIView::create(CGRectMake(0, 0, 10, 10));
    column.setHeight(*stranger, 99);
    EXPECT_EQ(stranger->frame().size.height, 10) << "a view outside the column is left alone";
}

class StyledScreen : public BaseViewController {
public:
    explicit StyledScreen(NavigationBarStyle style) : m_style(std::move(style)) {}
    NavigationBarStyle navigationBarStyle() const override { return m_style; }

private:
    NavigationBarStyle m_style;
};

// All the screens on the stack share one navigation bar, so a style must also undo what the style
// before it set. The order of the pushes matters for that reason: each check starts from the bar
// left by the previous screen.
TEST_F(LayoutPrimitivesTest, EachScreenShowsItsDeclaredBarWhenItAppears)
{
    auto themed = std::make_shared<StyledScreen>(NavigationBarStyle::theme(UIFont::systemFontOfSize(19)));
    auto navigation = UINavigationController::initWithRootViewController(themed);
    show(navigation);
    settle();
    auto bar = navigation->navigationBar();
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->barTintColor(), Palette::themeBlue());
    EXPECT_EQ(bar->tintColor(), UIColor::whiteColor());

    navigation->pushViewController(std::make_shared<StyledScreen>(NavigationBarStyle::transparent()), false);
    settle();
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_EQ(bar->barTintColor(), std::nullopt);
    EXPECT_NE(bar->shadowImage(), nullptr);

    navigation->pushViewController(std::make_shared<StyledScreen>(NavigationBarStyle::hidden()), false);
    settle();
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    navigation->pushViewController(std::make_shared<StyledScreen>(NavigationBarStyle::unchanged()), false);
    settle();
    EXPECT_TRUE(navigation->isNavigationBarHidden()) << "an undeclared screen leaves the bar as it was";

    navigation->popToRootViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the screen below shows its own bar again";
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->barTintColor(), Palette::themeBlue());
    EXPECT_EQ(bar->shadowImage(), nullptr) << "no clear shadow left over from the transparent bar";
}

} // namespace
