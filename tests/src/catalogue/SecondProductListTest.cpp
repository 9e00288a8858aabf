// The second product list: its sort bar and category list send their codes, a row opens the detail.
#include "CatalogueScreenTest.h"
#include "ViewRelations.h"

#include "UIImageView.h"
#include "UITableView.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeTableViewCell.h"
#include "catalogue/GuaranteeViewController.h"
#include "catalogue/InsuranceImageView.h"
#include "catalogue/InsuranceInfoView.h"

#include <string>

namespace {

// Fixture for the screen with the second product list. It reads the requests the test server has
// received, and taps controls the way a user would.
class SecondProductListTest : public CatalogueScreenTest {
protected:
    // Shows the list in a navigation controller and waits until products have arrived. The role
    // decides which products come back, so signIn has to run before this. A failed assertion in a
    // void helper like this leaves only the helper, not the calling test.
    void open()
    {
        list = GuaranteeViewController::create();
        navigation = UINavigationController::initWithRootViewController(list);
        show(navigation);
        ASSERT_TRUE(waitFor([&] { return !list->dataArray().empty(); }));
        settle();
    }
    std::vector<nlohmann::json> listRequests() const { return requestsTo("/guaranteeProduct/getProductList"); }
    // Taps and waits for the list request it sends.
    void expectRequest(const std::function<void()>& act, const char* type, const char* orderBy)
    {
        // Counted before the tap, because the wait is for one request more than this number.
        const size_t before = listRequests().size();
        act();
        ASSERT_TRUE(waitForRequests("/guaranteeProduct/getProductList", before + 1));
        const auto sent = listRequests().back();
        EXPECT_EQ(sent["type"], type);
        EXPECT_EQ(sent["orderBy"], orderBy);
        EXPECT_FALSE(sent.contains("pageIndex"));
        // Lets the reply arrive before returning, so the caller can check the new products and the
        // next action starts from a settled list.
        letRepliesArrive();
    }
    std::shared_ptr<UIButton> siftButton() const { return imageButton("guarantee_homepage_sift"); }
    // The category list over its picture, as it shows after the filter button.
    bool categoriesShown() const
    {
        // The list is recognised by one of its titles and the picture by the start of its image
        // name. The two are looked up separately so that one showing without the other is
        // reported.
        const bool list = showsText("救援服务");
        const bool picture =
            find<UIImageView>([](UIImageView& v) {
                return v.image() && v.image()->name().rfind("guarantee_sift_background_picture", 0) == 0;
            }) != nullptr;
        EXPECT_EQ(list, picture) << "the list and its picture show together";
        return list;
    }
    // The product rows, top to bottom.
    std::vector<std::shared_ptr<GuaranteeTableViewCell>> rows() const { return onScreen<GuaranteeTableViewCell>(); }
    // The filter button is a toggle, so the category list must be closed when this is called;
    // otherwise the tap would close it and the next check would fail.
    void chooseCategory(const std::string& title)
    {
        ASSERT_TRUE(tap(siftButton()));
        ASSERT_TRUE(categoriesShown());
        ASSERT_TRUE(tapOver(label(title))) << title;
    }

    std::shared_ptr<GuaranteeViewController> list;
    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(SecondProductListTest, FirstListAllProductsSalesFirstAndAGuestSeesIndividualOnes)
{
    open();
    const auto first = listRequests().front();
    EXPECT_EQ(first["type"], "0");
    EXPECT_EQ(first["orderBy"], "0");
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // Nobody has signed in, so group products must not appear.
    for (const auto& product : list->dataArray())
        EXPECT_EQ(product.producttypename, "个险");
    ASSERT_FALSE(rows().empty());
    EXPECT_TRUE(showsTextIn(rows().front(), list->dataArray().front().productname.value_or("")));
    EXPECT_FALSE(categoriesShown());
}

TEST_F(SecondProductListTest, SortsKeepTheCategoryAndCategoriesKeepTheSort)
{
    signIn("2", "2"); // a guide sees both kinds
    open();
    // The first tap on the price sends order "1" and a second tap sends "2". Choosing a category
    // then changes only the type, to "3", and keeps order "2"; going back to sales first resets
    // the order to "0" and keeps type "3".
    expectRequest([&] { ASSERT_TRUE(tap("价格")); }, "0", "1");
    expectRequest([&] { ASSERT_TRUE(tap("价格")); }, "0", "2");
    expectRequest([&] { chooseCategory("救援服务"); }, "3", "2");
    EXPECT_FALSE(categoriesShown());
    for (const auto& product : list->dataArray())
        EXPECT_NE(product.productname->find("救援"), std::string::npos) << *product.productname;
    expectRequest([&] { ASSERT_TRUE(tap("销量优先")); }, "3", "0");
    expectRequest([&] { chooseCategory("团险"); }, "1", "0");
    for (const auto& product : list->dataArray())
        EXPECT_EQ(product.producttypename, "团险");
    expectRequest([&] { chooseCategory("个险"); }, "2", "0");
}

TEST_F(SecondProductListTest, FilterButtonTogglesTheListAndItsFrame)
{
    open();
    // Three taps leave the list open, so the snapshot below shows it.
    for (bool shown : {true, false, true}) {
        ASSERT_TRUE(tap(siftButton()));
        EXPECT_EQ(categoriesShown(), shown);
    }
    letRepliesArrive();
    snapshotIfAsked("second-product-list");
}

TEST_F(SecondProductListTest, ARowTapClosesTheFilterListAndOpensTheDetail)
{
    open();
    ASSERT_TRUE(tap(siftButton()));
    // A row away from the filter list: its product picture.
    ASSERT_GE(rows().size(), 2u);
    auto picture = findAllIn<InsuranceImageView>(rows()[1]);
    // Each row must hold exactly one product picture, since the tap goes to the first one found.
    ASSERT_EQ(picture.size(), 1u);
    ASSERT_TRUE(tapOver(picture[0]));
    settle();
    EXPECT_FALSE(categoriesShown());
    auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    // Row 1 must open product 1 of the data, which ties the order of the rows to the order of the
    // list.
    EXPECT_EQ(detail->model()->ID, list->dataArray()[1].ID);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
}

TEST_F(SecondProductListTest, AFailedRequestKeepsTheListAndSaysNetworkTrouble)
{
    open();
    // This is a copy, so it still holds the old products if the failed request changes the list.
    const auto shown = list->dataArray();
    // With the server stopped, the request sent by the next tap fails.
    sandbox->stop();
    ASSERT_TRUE(tap("价格"));
    ASSERT_TRUE(waitFor([&] { return showsText("网络异常"); }));
    EXPECT_EQ(list->dataArray().size(), shown.size());
    ASSERT_NE(find<UITableView>(), nullptr);
    EXPECT_EQ(find<UITableView>()->numberOfRowsInSection(0), static_cast<long>(shown.size()));
}

// Where a label's lines are drawn: as many lines as it shows, centred in its frame.
CGRect drawnLines(const UILabel& label)
{
    // A label can draw more lines than its frame holds, and the frame alone would not show it. For
    // example, a frame at y 10 with height 40 and two lines of 15 gives a text box from 15 to 45.
    const CGRect frame = label.frame();
    const double height = static_cast<double>(label.visibleLineCount()) * label.font().lineHeight();
    return CGRectMake(frame.origin.x, CGRectGetMidY(frame) - height / 2, frame.size.width, height);
}

// At both screen sizes every card of the list keeps each of its lines whole inside its white
// panel, top to bottom without overlapping: name, specialty, then the price and sales line.
TEST_F(SecondProductListTest, EveryCardsLinesLieInsideItAndApart)
{
    signIn("2", "2"); // a guide sees both kinds
    // The size is set before the screen is opened, so each pass lays out a new list for that size.
    for (const CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        SCOPED_TRACE(size.width);
        useScreenSize(size);
        open();
        ASSERT_FALSE(rows().empty());
        for (const auto& product : list->dataArray()) {
            // A cell is built for every product instead of taking the rows on screen, so products
            // further down the list are covered too.
            auto cell = std::make_shared<GuaranteeTableViewCell>(UITableViewCellStyle::Default, "card");
            cell->setModel(product);
            const auto& card = *cell->insuranceInfoView();
            const std::string name = product.productname.value_or("");
            const double panelHeight = card.backView()->frame().size.height;
            const auto& program = *card.programLabel();
            const auto& specialty = *card.insuranceInfoLabel();
            const auto& price = *card.insurancePriceLabel();
            const auto& sales = *card.salesLabel();
            for (const UILabel* line : {&program, &specialty, &price, &sales}) {
                // The frame and the drawn text are both checked, with half a point of tolerance
                // for rounding.
                for (const CGRect box : {line->frame(), drawnLines(*line)}) {
                    EXPECT_GE(CGRectGetMinY(box), -0.5) << name << ": " << line->text();
                    EXPECT_LE(CGRectGetMaxY(box), panelHeight + 0.5) << name << ": " << line->text();
                }
            }
            for (const UILabel* below : {&price, &sales}) {
                // The price and sales lines must show their full text, so neither may be cut short
                // to fit.
                EXPECT_EQ(below->shownText(), below->text()) << name;
                EXPECT_LE(CGRectGetMaxY(specialty.frame()), CGRectGetMinY(below->frame()) + 0.5) << name;
                EXPECT_LE(CGRectGetMaxY(drawnLines(specialty)), CGRectGetMinY(drawnLines(*below)) + 0.5) << name;
            }
            EXPECT_LE(CGRectGetMaxY(program.frame()), CGRectGetMinY(specialty.frame()) + 0.5) << name;
            EXPECT_LE(CGRectGetMaxY(drawnLines(program)), CGRectGetMinY(drawnLines(specialty)) + 0.5) << name;
            // Price and sales share a row, so they are kept apart from left to right rather than
            // from top to bottom.
            EXPECT_LE(CGRectGetMaxX(price.frame()), CGRectGetMinX(sales.frame()) + 0.5) << name;
        }
        // Takes this pass's screen off the window before the size changes and the next list is
        // opened.
        window->setRootViewController(nullptr);
    }
}

// At 320 x 568 a guest's rows span the screen, one under the other, and the filter button stays
// on the screen.
TEST_F(SecondProductListTest, RowsSpanTheSmallScreen)
{
    useScreenSize(CGSizeMake(320, 568));
    open();
    letRepliesArrive();
    snapshotIfAsked("second-product-list");
    const auto shown = rows();
    // At least two rows are needed, or the check that one lies below the other would never run.
    ASSERT_GE(shown.size(), 2u);
    for (size_t i = 0; i < shown.size(); ++i) {
        // The width is measured as it appears on the screen and must equal the full 320 points.
        EXPECT_EQ(ViewRelations::onScreen(*shown[i]).size.width, 320) << i;
        if (i > 0) {
            EXPECT_TRUE(ViewRelations::isBelow(*shown[i], *shown[i - 1])) << i;
        }
    }
    ASSERT_NE(siftButton(), nullptr);
    EXPECT_TRUE(ViewRelations::isInside(*siftButton(), *window));
}

} // namespace
