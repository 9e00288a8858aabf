// A web page shown full screen (its address asks for it), with no bar to go back by: Escape goes
// back one screen from it, as from any other.
#include "ComposedAppTest.h"
#include "PageBudgets.h"

#include "UIButton.h"
#include "UINavigationController.h"
#include "UITouchSimulator.h"
#include "catalogue/BannerDetailViewController.h"
#include "home/NewShopViewController.h"

namespace {

class FullScreenPageTest : public ComposedAppTest {};

TEST_F(FullScreenPageTest, EscapeLeavesTheFullScreenPage)
{
    // The page shows as itself however busy the machine.
    const PageBudgetsPastAnyLoad budgets;
    const ScriptBudgetsPastAnyLoad scriptBudgets;
    selectTab(kMallTab);
    ASSERT_TRUE(waitFor([&] {
        settle();
        return button("出境旅行") != nullptr;
    }));
    ASSERT_TRUE(tap("出境旅行"));
    advance(0.6);
    auto page = std::dynamic_pointer_cast<BannerDetailViewController>(top());
    ASSERT_TRUE(page);
    ASSERT_TRUE(stack()->isNavigationBarHidden()) << "the page fills the screen";
    ASSERT_TRUE(waitFor([&] {
        advance(0);
        return page->title() == "出境旅行";
    })) << "the page has loaded";

    EXPECT_TRUE(UITouchSimulator::pressKey(UITouchSimulator::Key::Escape));
    advance(1);
    EXPECT_TRUE(isA<NewShopViewController>(top()));
    EXPECT_EQ(stack()->viewControllers().size(), 1u);
    EXPECT_FALSE(stack()->isNavigationBarHidden());
}

} // namespace
