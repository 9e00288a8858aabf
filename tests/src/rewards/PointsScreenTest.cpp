// The points screen, its goods rows, the exchange round trip and the rules overlay.
#include "SignedInScreenTest.h"

#include "UIBarButtonItem.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "catalogue/ExchangeResultViewController.h"
#include "rewards/ExpenditureRecordViewController.h"
#include "rewards/IntegralCore.h"
#include "rewards/IntegralRuleTableViewCell.h"
#include "rewards/IntegralRuleView.h"
#include "rewards/IntegralTableViewCell.h"
#include "rewards/IntegralViewController.h"
#include "ui/ScreenRoutes.h"

#include <optional>

namespace {

// Stands in for the address form: keeps the goods it was opened with.
class ExchangeFormStandIn : public BaseViewController {
public:
    explicit ExchangeFormStandIn(IntegralModel goods) : goods(std::move(goods)) {}
    IntegralModel goods;
    const char* typeName() const override { return "EditCommonAddressTableViewController"; }
};

class PointsScreenTest : public SignedInScreenTest {
protected:
    void SetUp() override
    {
        SignedInScreenTest::SetUp();
        storeProfile("2", "2", {{"availableintegral", "1000"}, {"allintegral", "2400"}});
    }

    std::shared_ptr<IntegralViewController> open()
    {
        points = IntegralViewController::create();
        showInNavigation(points);
        EXPECT_TRUE(waitFor([&] { return points->goodsList().size() == 7; }));
        settle();
        return points;
    }
    std::shared_ptr<IntegralTableViewCell> row(const std::string& goodsId)
    {
        return find<IntegralTableViewCell>([&](IntegralTableViewCell& c) { return c.model().goodsid == goodsId; });
    }
    void bindStandInForm()
    {
        ScreenRoutes::bind<IntegralModel>(IntegralViewController::kExchangeFormClassName,
                                          [](const IntegralModel& goods) -> std::shared_ptr<UIViewController> {
                                              return std::make_shared<ExchangeFormStandIn>(goods);
                                          });
    }
    void tapRulesLabel()
    {
        ASSERT_TRUE(tap(points->ruleLabel()));
        waitFor([&] { return find<IntegralRuleView>() != nullptr || !isLoading(); }, 3);
        settle();
    }
    bool isLoading() const { return points->isLoadingAnimating(); }

    std::shared_ptr<IntegralViewController> points;
};

TEST_F(PointsScreenTest, HeaderAndGoodsRowsFromTheProfileAndTheServer)
{
    open();
    EXPECT_EQ(points->availableIntegral()->text(), "1000");
    EXPECT_EQ(points->totalIntegral()->text(), "总积分：2400");
    EXPECT_EQ(points->title(), "我的积分");
    EXPECT_EQ(points->tableView()->numberOfSections(), 7);
    EXPECT_EQ(lastParameters("/integral/getIntegraProduct"), (nlohmann::json{{"type", "0"}}));
    auto first = row("G01");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nameLabel()->text(), "名称：旅行颈枕");
    EXPECT_EQ(first->storeLabel()->text(), "库存：25个");
    EXPECT_EQ(first->integralLabel()->text(), "所需积分：300分");
    EXPECT_EQ(first->exchangeBtn()->currentTitle(), "立即兑换");
    snapshotIfAsked("points");
}

TEST_F(PointsScreenTest, WithoutStoredPointsTheHeaderReadsZero)
{
    storeProfile("2", "2");
    open();
    EXPECT_EQ(points->availableIntegral()->text(), "0");
    EXPECT_EQ(points->totalIntegral()->text(), "总积分：0");
}

TEST_F(PointsScreenTest, GoodsOutOfStockStillOpenTheExchangeForm)
{
    bindStandInForm();
    open();
    points->tableView()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 3), UITableViewScrollPosition::Top,
                                                false);
    settle();
    auto soldOut = row("G04");
    ASSERT_NE(soldOut, nullptr);
    EXPECT_EQ(soldOut->storeLabel()->text(), "库存：0个");
    ASSERT_TRUE(tap(soldOut->exchangeBtn()));
    auto form = waitForTop<ExchangeFormStandIn>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->goods.goodsid, "G04");
    EXPECT_EQ(form->goods.consumptionintegral, 200);
}

TEST_F(PointsScreenTest, AfterAnExchangeTheResultPageReturnsHereWithTheLoweredFigure)
{
    bindStandInForm();
    open();
    ASSERT_TRUE(tap(row("G01")->exchangeBtn()));
    auto form = waitForTop<ExchangeFormStandIn>();
    ASSERT_NE(form, nullptr);

    // What the address form does with a successful exchange.
    bool exchanged = false;
    IntegralCore::exchangeIntegralToGoods(
        *form->goods.goodsid, "2", "李娜", "建国路88号", "1", [&] { exchanged = true; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return exchanged; }));
    auto profile = AccountManager::unarchiverUserModel();
    profile->availableintegral =
        std::to_string(std::stoll(*profile->availableintegral) - form->goods.consumptionintegral);
    ASSERT_TRUE(AccountManager::archiverUserModel(*profile));
    auto result = ExchangeResultViewController::create();
    result->isSuccess = true;
    result->pageTitle = "兑换结果";
    result->resultAlert = "恭喜您兑换成功啦！";
    result->returenType = ExchangeResultReturnPoints;
    navigation->pushViewController(result, false);
    settle();

    result->backButtonClicked(nullptr);
    ASSERT_EQ(waitForTop<IntegralViewController>(), points);
    EXPECT_EQ(points->availableIntegral()->text(), "700");
    EXPECT_EQ(points->totalIntegral()->text(), "总积分：2400");
    EXPECT_EQ(row("G01")->storeLabel()->text(), "库存：25个");
}

TEST_F(PointsScreenTest, RulesOverlayListsTheRulesAndClosesOnlyByItsButton)
{
    open();
    tapRulesLabel();
    auto overlay = find<IntegralRuleView>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->superview(), window.get());
    EXPECT_EQ(points->ruleDetailView(), overlay);
    EXPECT_TRUE(showsText("积分使用规则"));
    auto rules = findAll<IntegralRuleTableViewCell>();
    ASSERT_EQ(rules.size(), 4u);
    auto firstRule = std::static_pointer_cast<IntegralRuleTableViewCell>(
        overlay->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_NE(firstRule, nullptr);
    EXPECT_EQ(firstRule->contentTextLabel()->text(), "1.每成功购买一份保险产品，按实付金额每1元积1分。");
    snapshotIfAsked("points-rules");

    tapAt(CGPointMake(10, 20)); // the dimmed area, over the navigation bar
    EXPECT_NE(find<IntegralRuleView>(), nullptr);
    ASSERT_TRUE(tap(overlay->closeButton()));
    EXPECT_EQ(find<IntegralRuleView>(), nullptr);
    EXPECT_EQ(topScreen<IntegralViewController>(), points);
}

TEST_F(PointsScreenTest, RulesWithoutAListOpenAnEmptyCardAndAFailureOnlyToasts)
{
    open();
    answerWith(R"({"resultCode":"0"})");
    tapRulesLabel();
    auto overlay = find<IntegralRuleView>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(findAll<IntegralRuleTableViewCell>().empty());
    EXPECT_NE(overlay->closeButton(), nullptr);
    ASSERT_TRUE(tap(overlay->closeButton()));

    answerWith(R"({"resultCode":"9","resultMsg":"规则暂不可用"})");
    tapRulesLabel();
    advance(0);
    EXPECT_EQ(find<IntegralRuleView>(), nullptr);
    EXPECT_TRUE(showsText("规则暂不可用"));
}

TEST_F(PointsScreenTest, RuleRowsFitTheirTextAndKeepTheServerOrder)
{
    open();
    answerWith(R"({"resultCode":"0","msg":[{"id":1,"sort":2,"ruleitem":"短"},
        {"id":2,"sort":1,"ruleitem":"一条很长的规则，说明积分如何获得、如何使用、何时过期以及退保退票时如何扣回，足以换行好几次。"}]})");
    tapRulesLabel();
    auto overlay = find<IntegralRuleView>();
    ASSERT_NE(overlay, nullptr);
    auto cell = [&](long row) {
        return std::static_pointer_cast<IntegralRuleTableViewCell>(
            overlay->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    };
    ASSERT_NE(cell(0), nullptr);
    ASSERT_NE(cell(1), nullptr);
    EXPECT_EQ(cell(0)->contentTextLabel()->text(), "2.短");
    const double shortHeight =
        overlay->heightForRowAtIndexPath(overlay->tableView().get(), NSIndexPath::indexPathForRow(0, 0));
    const double longHeight =
        overlay->heightForRowAtIndexPath(overlay->tableView().get(), NSIndexPath::indexPathForRow(1, 0));
    EXPECT_GT(longHeight, 2 * (shortHeight - 12));
    EXPECT_EQ(cell(1)->contentTextLabel()->frame().origin.y, 12);
    EXPECT_DOUBLE_EQ(cell(1)->contentTextLabel()->frame().size.height, longHeight - 12);
}

TEST_F(PointsScreenTest, RecordsButtonOpensThePointsRecords)
{
    open();
    auto item = points->navigationItem()->rightBarButtonItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title(), "积分明细");
    ASSERT_TRUE(tap("积分明细"));
    auto records = waitForTop<ExpenditureRecordViewController>();
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->controllerType(), ExpenditureRecordTypePoints);
    EXPECT_EQ(records->title(), "积分明细");
}

} // namespace
