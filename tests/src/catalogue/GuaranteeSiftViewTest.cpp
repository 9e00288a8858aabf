/*
 * Drives a sort bar on a simulated screen by tapping its buttons, then checks what its delegate
 * was told and how the bar looks. The fixture puts a fresh bar on an empty screen for each test,
 * with a recording delegate attached before the first tap. Taps reach the bar, the bar calls the
 * delegate, and the recorder keeps the calls as words in one list, so a single comparison covers
 * their kind, order and number.
 */
#include "ScreenTest.h"
#include "ViewRelations.h"

#include "UIImage.h"
#include "catalogue/GuaranteeSiftView.h"

#include <string>
#include <vector>

namespace {

struct SortLog : GuaranteeSiftViewDelegate {
    void saleVolumeSort() override { calls.push_back("sales"); }
    // The direction goes into the word itself, so a wrong flip shows up in the compared list just
    // as a missing call would.
    void priceSort(bool ascending) override { calls.push_back(ascending ? "price up" : "price down"); }
    void siftGuarantee() override { calls.push_back("sift"); }
    std::vector<std::string> calls;
};
// Overrides nothing, which compiles only while every delegate method has a default body; a method
// made pure virtual would break this type.
struct SilentSort : GuaranteeSiftViewDelegate {};

class GuaranteeSiftViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto root = UIViewController::create();
        show(root);
        bar = GuaranteeSiftView::create(CGRectMake(0, 0, 375, 64));
        bar->setDelegate(log);
        root->view()->addSubview(bar);
        settle();
    }
    std::string arrow() const { return button("价格")->currentImage()->name(); }
    std::shared_ptr<UIButton> siftButton() const { return imageButton("guarantee_homepage_sift"); }
    // Whether the underline spans the sort titled `title`, edge to edge.
    testing::AssertionResult underlines(const std::string& title) const
    {
        const CGRect line = ViewRelations::onScreen(*bar->selectedView());
        const CGRect sort = ViewRelations::onScreen(*button(title));
        // The comparison is exact, without a tolerance, so the underline has to get the very same
        // x and width as the button.
        const bool holds = line.origin.x == sort.origin.x && line.size.width == sort.size.width;
        return (holds ? testing::AssertionSuccess() : testing::AssertionFailure())
               << "the underline runs from " << line.origin.x << " to " << CGRectGetMaxX(line) << ", " << title
               << " from " << sort.origin.x << " to " << CGRectGetMaxX(sort);
    }

    std::shared_ptr<GuaranteeSiftView> bar;
    std::shared_ptr<SortLog> log = std::make_shared<SortLog>();
};

TEST_F(GuaranteeSiftViewTest, PriceTapsFlipTheDirectionFromTheSecondTapOn)
{
    // Before any tap price is the dimmed sort; full alpha marks the chosen one.
    EXPECT_EQ(button("价格")->alpha(), 0.7);
    tap("价格");
    EXPECT_EQ(button("价格")->alpha(), 1.0);
    EXPECT_EQ(button("销量优先")->alpha(), 0.7);
    EXPECT_TRUE(underlines("价格"));
    EXPECT_NE(arrow().find("descend"), std::string::npos);
    tap("价格");
    EXPECT_NE(arrow().find("ascend"), std::string::npos);
    EXPECT_EQ(arrow().find("descend"), std::string::npos);
    tap("价格");
    EXPECT_EQ(log->calls, (std::vector<std::string>{"price down", "price up", "price down"}));
}

TEST_F(GuaranteeSiftViewTest, SalesThenPriceKeepsTheDirection)
{
    tap("价格");
    tap("价格"); // ascending now
    tap("销量优先");
    EXPECT_TRUE(underlines("销量优先"));
    // Coming back from sales repeats "price up"; only a tap on price while it is already chosen
    // flips the direction.
    tap("价格");
    tap(siftButton());
    EXPECT_EQ(log->calls, (std::vector<std::string>{"price down", "price up", "sales", "price up", "sift"}));
}

TEST_F(GuaranteeSiftViewTest, LayoutAndASilentDelegate)
{
    EXPECT_EQ(button("价格")->imageEdgeInsets(), (UIEdgeInsets{15.5, 63, 15.5, 15}));
    ASSERT_NE(siftButton(), nullptr);
    // The sift button closes the row of sorts at the bar's right end, under the status bar.
    const UIView& sift = *siftButton();
    const CGRect barShown = ViewRelations::onScreen(*bar);
    EXPECT_TRUE(ViewRelations::isInside(sift, *bar));
    EXPECT_EQ(CGRectGetMaxX(ViewRelations::onScreen(sift)), CGRectGetMaxX(barShown));
    for (const char* sort : {"销量优先", "价格"}) {
        EXPECT_TRUE(ViewRelations::isLeftOf(*button(sort), sift)) << sort;
        EXPECT_TRUE(ViewRelations::centredVertically(*button(sort), sift)) << sort;
    }
    EXPECT_EQ(ViewRelations::onScreen(sift).origin.y, 20) << "the status bar's height";
    // The underline spans the chosen sort's title at the bar's bottom edge.
    const UIView& underline = *bar->selectedView();
    EXPECT_TRUE(underlines("销量优先"));
    EXPECT_TRUE(ViewRelations::isInside(underline, *button("销量优先")));
    EXPECT_EQ(CGRectGetMaxY(ViewRelations::onScreen(underline)), CGRectGetMaxY(barShown));
    // Replaces the recorder, so the two taps below must run through the default methods. The empty
    // log also shows that setting up the bar reported no sort by itself.
    auto silent = std::make_shared<SilentSort>();
    bar->setDelegate(silent);
    tap("价格");
    tap(siftButton());
    EXPECT_TRUE(log->calls.empty());
}

} // namespace
