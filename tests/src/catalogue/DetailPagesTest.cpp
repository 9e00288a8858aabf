// The plan buttons, the three paged product pages and the product detail's scrolling layout that
// holds them.
#include "CatalogueScreenTest.h"
#include "PageBudgets.h"
#include "ScriptAnswers.h"
#include "ViewRelations.h"

#include "UIButton.h"
#include "UILabel.h"
#include "UIScrollView.h"
#include "UIWebView.h"
#include "catalogue/GuaranteeDetailNotesView.h"
#include "catalogue/GuaranteeDetailProjectView.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/InsuranceInfoView.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <string>
#include <vector>

using DesignSpace::y;
using nlohmann::json;

namespace {

// A product with `plans` plans, ids "p0", "p1", ...; plan i's page says "方案页 i".
InsuranceDetailModel productWithPlans(int plans)
{
    // Starting from an array makes a product without plans carry an empty list and not a JSON
    // null.
    json list = json::array();
    for (int i = 0; i < plans; ++i)
        list.push_back({{"id", "p" + std::to_string(i)},
                        {"planname", "计划" + std::to_string(i)},
                        {"productplan", "<html><body><p>方案页 " + std::to_string(i) + "</p></body></html>"},
                        {"timecosts", json::array({{{"insurancefee", 10 + i}, {"insurancemindays", 1}}})}});
    // The clause and notice texts differ from each other and from the plan pages, so a test can
    // tell from a page's text which of the three it shows.
    return InsuranceDetailModel::modelWithDictionary({{"id", "9"},
                                                      {"productclause", "<html><body><p>条款正文</p></body></html>"},
                                                      {"notice", "<html><body><p>须知正文</p></body></html>"},
                                                      {"productplans", list}});
}

// Records each choice the plan view reports, as plan id and button title in order of arrival.
struct PlanLog : GuaranteeDetailProjectViewDelegate {
    void selectProjectWIthPlanId(const std::string& planId, const std::string& currentTitle) override
    {
        chosen.emplace_back(planId, currentTitle);
    }
    std::vector<std::pair<std::string, std::string>> chosen;
};

class DetailPagesTest : public CatalogueScreenTest {
protected:
    // What a page shows and its scripts do, however busy the machine.
    PageBudgetsPastAnyLoad budgets;
    ScriptBudgetsPastAnyLoad scriptBudgets;

    // An empty screen for tests that place a single view themselves and need no product screen
    // around it.
    std::shared_ptr<UIView> showRoot()
    {
        auto root = UIViewController::create();
        show(root);
        return root->view();
    }
    // The chosen plan is recognised by its background colour, so a change of that colour in the
    // view has to be made here too.
    static bool chosen(const std::shared_ptr<UIButton>& button)
    {
        return button->backgroundColor() == Palette::themeBlue();
    }
    // The plan buttons of a plan view, as they stand: row by row, left to right.
    std::vector<std::shared_ptr<UIButton>> planButtonsOf(const std::shared_ptr<UIView>& view) const
    {
        // Buttons elsewhere on the screen are left out, and so are the view's own buttons that are
        // not on screen.
        return onScreen<UIButton>([&](UIButton& b) { return b.isDescendantOfView(view.get()); });
    }
};

TEST_F(DetailPagesTest, PlanButtonsByPlanCount)
{
    struct Case {
        int plans;
        size_t buttons;
        const char* lastTitle;
        double height;
    };
    // Three buttons stand in a row, so 4 plans need 2 rows and 16 need 6. At most 16 are shown:
    // the 17th plan gets no button and adds no height. Without plans the height is y(40) alone,
    // without the y(10) that comes with the first row. A single plan is titled "方案" with no
    // number.
    const Case cases[] = {
        {0, 0, nullptr, y(40)},
        {1, 1, "方案", y(40) + y(10) + y(35)},
        {4, 4, "方案四", y(40) + y(10) + 2 * y(35)},
        {17, 16, "方案十六", y(40) + y(10) + 6 * y(35)},
    };
    auto root = showRoot();
    for (const auto& c : cases) {
        const auto product = productWithPlans(c.plans);
        auto view = GuaranteeDetailProjectView::create(CGRectMake(0, 0, 375, 300));
        root->addSubview(view);
        view->setModel(product);
        EXPECT_EQ(GuaranteeDetailProjectView::viewHeightWithModel(product), c.height) << c.plans;
        const auto buttons = planButtonsOf(view);
        ASSERT_EQ(buttons.size(), c.buttons) << c.plans;
        if (c.lastTitle) {
            EXPECT_EQ(buttons.back()->currentTitle(), c.lastTitle);
        }
        // Index 3 is the first button of the second row, so it must stand lower than index 2, the
        // last of the first row.
        if (c.buttons >= 4) {
            EXPECT_GT(buttons[3]->frame().origin.y, buttons[2]->frame().origin.y);
        }
        if (c.buttons) {
            // The first plan is chosen as soon as the model is set, without a tap.
            EXPECT_TRUE(chosen(buttons.front()));
        }
        // Each pass puts its view at the same place, so the old one goes before the next is
        // measured.
        view->removeFromSuperview();
    }
}

TEST_F(DetailPagesTest, TappingAPlanButtonChoosesItAndTellsTheDelegate)
{
    auto root = showRoot();
    auto view = GuaranteeDetailProjectView::create(CGRectMake(0, 0, 375, 200));
    auto log = std::make_shared<PlanLog>();
    // The delegate is in place before the model. The single entry counted after the tap therefore
    // also shows that the first plan's automatic choice is not reported.
    view->setDelegate(log);
    root->addSubview(view);
    view->setModel(productWithPlans(4));
    ASSERT_TRUE(tap("方案三"));
    ASSERT_EQ(log->chosen.size(), 1u);
    // The third button stands for plan "p2", as the ids count from 0. The reported title is the
    // one on the button, "方案三", and not the plan's own name, "计划2".
    EXPECT_EQ(log->chosen.front(), std::make_pair(std::string("p2"), std::string("方案三")));
    auto buttons = planButtonsOf(view);
    ASSERT_EQ(buttons.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(chosen(buttons[i]), i == 2) << i;
    // Choosing by id moves the colour from the third button to the second, as a tap would, and
    // leaves just one button coloured.
    view->selectPlanId("p1");
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(chosen(buttons[i]), i == 1) << i;
    // A second detail replaces the buttons of the first.
    view->setModel(productWithPlans(2));
    EXPECT_EQ(planButtonsOf(view).size(), 2u);
    EXPECT_FALSE(showsText("方案三"));
}

TEST_F(DetailPagesTest, TabsAndSwipesShowThePagesAndANewPlanShowsItsPageFirst)
{
    auto root = showRoot();
    auto pages = GuaranteeDetailNotesView::create(CGRectMake(0, 0, 375, 500));
    root->addSubview(pages);
    const auto product = productWithPlans(2);
    pages->setInsuranceModel(product);
    // The product supplies the clause and notice pages, while the plan page comes from the plan
    // set here. That is why a new plan can be set later without touching the other two.
    pages->setPlanModel(product.productplans->front());
    // Text counts only once loading has ended, so a page still on its way is not taken for the
    // finished one.
    const auto shows = [](const std::shared_ptr<UIWebView>& web, const char* text) {
        return !web->isLoading() && web->pageText().find(text) != std::string::npos;
    };
    EXPECT_TRUE(waitFor([&] { return shows(pages->webView1(), "方案页 0"); }));
    EXPECT_TRUE(waitFor([&] { return shows(pages->webView2(), "条款正文"); }));
    EXPECT_TRUE(waitFor([&] { return shows(pages->webView3(), "须知正文"); }));
    settle();
    EXPECT_EQ(ScriptAnswers::evaluate(pages->webView2(), "document.body.style.background"), "#ffffff");

    // Reads the offset anew at each call, as it changes with each tap and drag below.
    const auto offset = [&] { return pages->scrollView()->contentOffset().x; };
    ASSERT_TRUE(tap("投保须知"));
    advance(0.3);
    // Tabs count from 1 and each page is 375 wide, so tab 3 stands at (3 - 1) * 375 = 750.
    EXPECT_EQ(pages->selectedTab(), 3);
    EXPECT_EQ(offset(), 2 * 375.0);
    // The line sits under the selected tab, so its left edge has to match that button's once the
    // move is over.
    EXPECT_EQ(pages->lineView()->frame().origin.x, button("投保须知")->frame().origin.x);
    EXPECT_EQ(button("投保须知")->currentTitleColor(), Palette::themeBlue());
    ASSERT_TRUE(tap("产品条款"));
    EXPECT_EQ(offset(), 375.0);

    // A page left between two pages changes nothing; one that settles selects its tab.
    pages->scrollView()->setContentOffset(CGPointMake(500, 0));
    // 500 lies between the second page at 375 and the third at 750, so tab 2 stays selected.
    EXPECT_EQ(pages->selectedTab(), 2);
    // The finger moves 240 points to the left, which takes the offset from 500 towards 740. The
    // page then comes to rest at 750, and only that selects tab 3.
    drag(CGPointMake(300, 300), CGPointMake(60, 300), 0.3);
    advance(1.0);
    EXPECT_EQ(offset(), 750.0);
    EXPECT_EQ(pages->selectedTab(), 3);
    EXPECT_EQ(pages->lineView()->frame().origin.x, button("投保须知")->frame().origin.x);

    // Tab 3 is showing at this point, so the return to tab 1 and offset 0 is the work of the new
    // plan.
    pages->setPlanModel(product.productplans->back());
    advance(0.3);
    EXPECT_EQ(pages->selectedTab(), 1);
    EXPECT_EQ(offset(), 0.0);
    ASSERT_TRUE(waitFor([&] { return pages->webView1()->pageText().find("方案页 1") != std::string::npos; }));
    // Without a plan the plan page is empty while the other pages stay.
    pages->setPlanModel(std::nullopt);
    // The old plan's text may remain until the empty page has loaded, so its absence is checked
    // only afterwards.
    ASSERT_TRUE(waitFor([&] { return !pages->webView1()->isLoading(); }));
    EXPECT_EQ(pages->webView1()->pageText().find("方案页"), std::string::npos);
    EXPECT_NE(pages->webView2()->pageText().find("条款正文"), std::string::npos);
}

// Runs the plan buttons and the pages inside the real detail screen, with products from the
// sandbox instead of productWithPlans().
class ScrollingDetailTest : public DetailPagesTest {
protected:
    void open(const std::string& id)
    {
        detail = openDetail(id, GuaranteeDetailViewController::Layout::Scrolling);
        navigation = detailNavigation;
        ASSERT_TRUE(detail->insuranceModel().has_value());
    }
    // The outer offset at which the pages reach the top of the screen: the bottom edge of the plan
    // box plus the gap of y(10). It is computed from the current frame, so it is valid only once
    // the product has been laid out.
    double dockingLine() const { return CGRectGetMaxY(detail->projectView()->frame()) + y(10); }
    // Docking changes the pages' parent. Docked they belong to the screen's own view, otherwise to
    // the outer scroll view.
    bool docked() const { return detail->projectInfoView()->superview() == detail->view().get(); }

    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<GuaranteeDetailViewController> detail;
};

TEST_F(ScrollingDetailTest, PlanButtonsSwitchThePlanPageAndThePrice)
{
    open("5");
    EXPECT_EQ(detail->tableView(), nullptr);
    auto projects = detail->projectView();
    const auto plans = planButtonsOf(projects);
    // The count is asserted because the checks below rely on all six buttons being on screen.
    ASSERT_EQ(plans.size(), 6u);
    // The six plans show whole in their box, each apart, and the pages start under the box.
    for (size_t i = 0; i < plans.size(); ++i) {
        EXPECT_TRUE(ViewRelations::isInside(*plans[i], *projects)) << i;
        // Starting at i + 1 compares each pair once, which makes 15 pairs for six buttons.
        for (size_t j = i + 1; j < plans.size(); ++j)
            EXPECT_TRUE(ViewRelations::doNotOverlap(*plans[i], *plans[j])) << i << " and " << j;
    }
    EXPECT_TRUE(ViewRelations::isBelow(*detail->projectInfoView(), *projects));
    // The content ends exactly where the pages end, so nothing can be scrolled into view beneath
    // them.
    EXPECT_EQ(detail->scrollView()->contentSize().height, CGRectGetMaxY(detail->projectInfoView()->frame()));
    // The first plan is chosen on arrival, and the screen and its pages agree on it.
    EXPECT_EQ(detail->projectInfoView()->planModel()->ID, "51");
    EXPECT_EQ(detail->planId(), "51");

    // Leaves the plan page first. Otherwise selectedTab() would be 1 anyway and the check below
    // could not show that choosing a plan brings that page back.
    ASSERT_TRUE(tap("产品条款"));
    ASSERT_TRUE(tap("方案三"));
    // The ids do not follow the buttons' order: the first button stands for plan "51" and the
    // third for "52".
    EXPECT_EQ(detail->planId(), "52");
    EXPECT_EQ(detail->planName(), "方案三");
    EXPECT_EQ(detail->projectInfoView()->planModel()->ID, "52");
    EXPECT_EQ(detail->projectInfoView()->selectedTab(), 1);
    EXPECT_EQ(detail->insuranceInfoView()->salesLabel()->text(), "价格:21.6元/天");
    ASSERT_TRUE(waitFor(
        [&] { return detail->projectInfoView()->webView1()->pageText().find("标准计划") != std::string::npos; }));
    // The buy button hands the chosen plan on as in the table layout.
    ASSERT_TRUE(showsText("立即投保"));
}

TEST_F(ScrollingDetailTest, PagesDockAtTheTopAndAPullHandsScrollingBack)
{
    open("5");
    auto outer = detail->scrollView();
    // The clause page's scroll view, used here to watch what docking does to the pages. It is
    // switched on and off although the plan page is the one selected.
    auto page = detail->projectInfoView()->webView2()->scrollView();
    EXPECT_FALSE(docked());
    EXPECT_FALSE(page->isScrollEnabled());

    outer->setContentOffset(CGPointMake(0, dockingLine() / 2));
    EXPECT_FALSE(docked());
    // The line itself already counts as docked, while half of it did not.
    outer->setContentOffset(CGPointMake(0, dockingLine()));
    ASSERT_TRUE(docked());
    EXPECT_NEAR(ViewRelations::onScreen(*detail->projectInfoView()).origin.y,
                ViewRelations::onScreen(*detail->view()).origin.y, ViewRelations::kSlack)
        << "the pages stand at the top of the screen";
    // Just one of the two scrolls at a time: the outer view until the pages dock, the page while
    // they are docked. If both were on, one finger could move either.
    EXPECT_FALSE(outer->isScrollEnabled());
    EXPECT_TRUE(page->isScrollEnabled());

    // Scrolling down within the page keeps it docked. Only a pull above offset 0 lets go.
    page->setContentOffset(CGPointMake(0, 40));
    EXPECT_TRUE(docked());
    EXPECT_FALSE(outer->isScrollEnabled());

    // Pulled above its top: the page goes back to its top and the outer view takes over again.
    page->setContentOffset(CGPointMake(0, -10));
    // The pull to -10 is put back to 0. The outer view goes to one point short of the docking
    // line, because at the line itself the pages would dock again at once.
    EXPECT_EQ(page->contentOffset().y, 0.0);
    EXPECT_EQ(outer->contentOffset().y, dockingLine() - 1);
    EXPECT_FALSE(docked());
    EXPECT_EQ(detail->projectInfoView()->superview(), outer.get());
    EXPECT_TRUE(outer->isScrollEnabled());
    EXPECT_FALSE(page->isScrollEnabled());

    // Hidden screens observe nothing.
    navigation->popViewControllerAnimated(false);
    settle();
    outer->setContentOffset(CGPointMake(0, dockingLine()));
    EXPECT_FALSE(docked());
}

// Docked at the top, the pages' tab "产品条款" shows the clauses there, the pages still docked.
TEST_F(ScrollingDetailTest, TheClausesTabOfTheDockedPagesShowsTheClauses)
{
    open("5");
    letRepliesArrive();
    snapshotIfAsked("product-detail-scrolling");
    // Setting the offset in code is enough to dock the pages, so no drag is needed.
    detail->scrollView()->setContentOffset(CGPointMake(0, dockingLine()));
    ASSERT_TRUE(docked());
    ASSERT_TRUE(tap("产品条款"));
    advance(0.3);
    letRepliesArrive();
    snapshotIfAsked("product-detail-docked");
    EXPECT_EQ(detail->projectInfoView()->selectedTab(), 2);
    // Changing the tab moves the pages sideways only. They keep their parent and their place at
    // the top.
    EXPECT_TRUE(docked());
    EXPECT_NEAR(ViewRelations::onScreen(*detail->projectInfoView()).origin.y,
                ViewRelations::onScreen(*detail->view()).origin.y, ViewRelations::kSlack);
    ASSERT_TRUE(
        waitFor([&] { return detail->projectInfoView()->webView2()->pageText().find("条款") != std::string::npos; }));
}

// At 320 x 568 each plan button of a three-plan product shows whole in its box, apart from the others,
// and the pages start under the box.
TEST_F(ScrollingDetailTest, PlanButtonsFitTheSmallScreen)
{
    // Must come before open(), so that the buttons are laid out for the small screen from the
    // start.
    useScreenSize(CGSizeMake(320, 568));
    open("2");
    letRepliesArrive();
    snapshotIfAsked("product-detail-scrolling");
    auto projects = detail->projectView();
    const auto plans = planButtonsOf(projects);
    ASSERT_EQ(plans.size(), 3u);
    for (size_t i = 0; i < plans.size(); ++i) {
        // The box and the window are checked separately, because a box wider than the screen could
        // hold a button that is partly out of sight.
        EXPECT_TRUE(ViewRelations::isInside(*plans[i], *projects)) << i;
        EXPECT_TRUE(ViewRelations::isInside(*plans[i], *window)) << i;
        // A button can lie inside the box and still cut its title short, so the label's text is
        // measured as well.
        EXPECT_TRUE(ViewRelations::fitsText(*plans[i]->titleLabel())) << i;
        for (size_t j = i + 1; j < plans.size(); ++j)
            EXPECT_TRUE(ViewRelations::doNotOverlap(*plans[i], *plans[j])) << i << " and " << j;
    }
    EXPECT_TRUE(ViewRelations::isBelow(*detail->projectInfoView(), *projects));
}

} // namespace
