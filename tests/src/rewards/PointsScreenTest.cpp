// The points screen, its goods rows, the exchange round trip and the rules overlay.
#include "SignedInScreenTest.h"
#include "ViewRelations.h"

#include "UIBarButtonItem.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "app/AppScreens.h"
#include "catalogue/ExchangeResultViewController.h"
#include "rewards/ExpenditureRecordViewController.h"
#include "rewards/IntegralRuleTableViewCell.h"
#include "rewards/IntegralRuleView.h"
#include "rewards/IntegralTableViewCell.h"
#include "rewards/IntegralViewController.h"
#include "ui/CityPickerView.h"
#include "usercenter/EditCommonAddressTableViewController.h"

#include "AccountStore.h"
#include "RecordStore.h"
#include "SandboxState.h"
#include "SandboxText.h"

#include <map>
#include <optional>

namespace {

// The header's figures come from the stored profile, while the goods and the rules come from the
// server. Tests that need other figures store a new profile before open.
class PointsScreenTest : public SignedInScreenTest {
protected:
    void SetUp() override
    {
        SignedInScreenTest::SetUp();
        // The exchange's address form opens through the route bound at start.
        AppScreens::registerAll();
        storeProfile("2", "2", {{"availableintegral", "1000"}, {"allintegral", "2400"}});
    }

    std::shared_ptr<IntegralViewController> open()
    {
        points = IntegralViewController::create();
        showInNavigation(points);
        // The sample shop has seven goods, so a change there must be followed here and in the
        // section count below.
        EXPECT_TRUE(waitFor([&] { return points->goodsList().size() == 7; }));
        settle();
        return points;
    }
    // A goods row by the name it shows (the sample shop's goods).
    std::shared_ptr<IntegralTableViewCell> row(const std::string& goodsId)
    {
        // Only the goods the tests need are listed; any other id gives null. The row must also be
        // on screen to be found, hence the scrolling before G04 is used.
        static const std::map<std::string, std::string> names = {{"G01", "旅行颈枕"}, {"G04", "旅行收纳袋"}};
        const auto name = names.find(goodsId);
        return name == names.end() ? nullptr : containerShowing<IntegralTableViewCell>("名称：" + name->second);
    }
    std::shared_ptr<UIButton> exchangeButtonOf(const std::string& goodsId)
    {
        // Every goods row can carry the same caption, so the search is limited to the one row.
        return buttonIn(row(goodsId), "立即兑换");
    }
    // The rules card's close button, a picture.
    std::shared_ptr<UIButton> closeButton() const { return imageButton("IntegralRule_delete"); }
    // The rule rows of the card, top to bottom.
    std::vector<std::shared_ptr<IntegralRuleTableViewCell>> ruleRows() const
    {
        return onScreen<IntegralRuleTableViewCell>();
    }
    std::shared_ptr<UILabel> onlyLabelIn(const std::shared_ptr<UIView>& container) const
    {
        auto labels = findAllIn<UILabel>(container);
        // Null unless there is exactly one label, so that a measurement is never taken from the
        // wrong one.
        return labels.size() == 1 ? labels.front() : nullptr;
    }
    void typeIntoRow(const std::string& placeholder, const std::string& text)
    {
        auto field = textFieldWithPlaceholder(placeholder);
        ASSERT_TRUE(field) << placeholder;
        // The tap gives the field the focus before the text is typed.
        tap(field);
        type(field, text);
    }
    void tapRulesLabel()
    {
        ASSERT_TRUE(tap(label("积分使用规则")));
        // A refused request never brings the overlay, so the end of loading must end the wait too.
        // The result is left to the callers, who check whether the overlay is there.
        waitFor([&] { return find<IntegralRuleView>() != nullptr || !isLoading(); });
        settle();
    }
    bool isLoading() const { return points->isLoadingAnimating(); }

    std::shared_ptr<IntegralViewController> points;
};

TEST_F(PointsScreenTest, HeaderAndGoodsRowsFromTheProfileAndTheServer)
{
    open();
    EXPECT_TRUE(showsText("1000"));
    EXPECT_TRUE(showsText("总积分：2400"));
    EXPECT_EQ(points->title(), "我的积分");
    ASSERT_NE(find<UITableView>(), nullptr);
    // Each of the goods has a section of its own with a single row, so the position of an item is
    // its section number.
    EXPECT_EQ(find<UITableView>()->numberOfSections(), 7);
    EXPECT_EQ(lastParameters("/integral/getIntegraProduct"), (nlohmann::json{{"type", "0"}}));
    auto first = row("G01");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(showsTextIn(first, "库存：25个"));
    EXPECT_TRUE(showsTextIn(first, "所需积分：300分"));
    EXPECT_NE(buttonIn(first, "立即兑换"), nullptr);
    snapshotIfAsked("points");
}

TEST_F(PointsScreenTest, WithoutStoredPointsTheHeaderReadsZero)
{
    // Stores the profile again without the two figures that SetUp gave it.
    storeProfile("2", "2");
    open();
    EXPECT_TRUE(showsText("0"));
    EXPECT_TRUE(showsText("总积分：0"));
    EXPECT_FALSE(showsText("1000"));
}

TEST_F(PointsScreenTest, GoodsOutOfStockStillOpenTheExchangeForm)
{
    open();
    // Row 0 of section 3 is the fourth of the goods, G04. It is brought to the top because rows
    // off the screen are not found.
    find<UITableView>()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 3), UITableViewScrollPosition::Top,
                                                false);
    settle();
    auto soldOut = row("G04");
    ASSERT_NE(soldOut, nullptr);
    EXPECT_TRUE(showsTextIn(soldOut, "库存：0个"));
    // A stock of 0 does not block the button; the form opens just as for goods in stock.
    ASSERT_TRUE(tap(buttonIn(soldOut, "立即兑换")));
    auto form = waitForTop<EditCommonAddressTableViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->mode(), EditCommonAddressTableViewController::Mode::Exchange);
    EXPECT_EQ(form->title(), "添加收货地址");
}

TEST_F(PointsScreenTest, AfterAnExchangeTheResultPageReturnsHereWithTheLoweredFigure)
{
    open();
    ASSERT_TRUE(tap(exchangeButtonOf("G01")));
    auto form = waitForTop<EditCommonAddressTableViewController>();
    ASSERT_NE(form, nullptr);
    // Lets the form finish sliding in before its fields are tapped.
    advance(1);
    typeIntoRow("填写姓名", "李娜");
    typeIntoRow("填写手机号", "13800138002");
    ASSERT_TRUE(tapOver(styledLabel("*所在地区")));
    // One value for each wheel: province, city and district.
    ASSERT_TRUE(turnWheelsTo({"北京市", "北京市", "朝阳区"}));
    // The form has a "完成" of its own, so the button is looked up inside the picker. The picker
    // must be gone before the later tap on "完成", which is meant for the form.
    ASSERT_TRUE(tap(buttonIn(find<CityPickerView>(), "完成")));
    advance(0.5);
    typeIntoRow("填写详细地址", "建国路88号");
    // The keyboard covers the button: a tap below the rows puts it away first.
    tapAt(CGPointMake(187, 480));
    advance(1);
    ASSERT_TRUE(tap("完成"));
    auto result = waitForTop<ExchangeResultViewController>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->input().isSuccess);
    EXPECT_EQ(lastParameters("/integral/exchangeIntegralToGoods")["goodsId"], "G01");

    advance(1); // the page slides in before its back arrow takes taps
    ASSERT_TRUE(tap(imageButton("air_back_book")));
    // Compared with the very screen that was opened at the start: going back must not build a new
    // one.
    ASSERT_EQ(waitForTop<IntegralViewController>(), points);
    // 1000 points less the 300 that G01 costs. The total of 2400 stays, since an exchange lowers
    // only what is available.
    EXPECT_TRUE(showsText("700"));
    EXPECT_FALSE(showsText("1000"));
    EXPECT_TRUE(showsText("总积分：2400"));
    // The goods show the stock the exchange left, as a fresh visit does.
    EXPECT_TRUE(waitFor([&] {
        // The goods are asked for again after the return, so the row is brought up to date at each
        // look until the stock has gone from 25 to 24.
        settle();
        return showsTextIn(row("G01"), "库存：24个");
    }));
    EXPECT_FALSE(showsTextIn(row("G01"), "库存：25个"));
}

TEST_F(PointsScreenTest, RulesOverlayListsTheRulesAndClosesOnlyByItsButton)
{
    open();
    tapRulesLabel();
    auto overlay = find<IntegralRuleView>();
    ASSERT_NE(overlay, nullptr);
    // The overlay lies on the window itself, above the navigation bar, so the tap near the top
    // edge below lands on it and not on the bar.
    EXPECT_EQ(overlay->superview(), window.get());
    EXPECT_TRUE(showsText("积分使用规则"));
    auto rules = findAll<IntegralRuleTableViewCell>();
    ASSERT_EQ(rules.size(), 4u);
    // The same count as in findAll above: all four rows are visible without scrolling.
    ASSERT_EQ(ruleRows().size(), 4u);
    EXPECT_TRUE(showsTextIn(ruleRows()[0], "1.每成功购买一份保险产品，按实付金额每1元积1分，积分于保单生效次日到账。"));
    snapshotIfAsked("points-rules");

    tapAt(CGPointMake(10, 20)); // the dimmed area, over the navigation bar
    EXPECT_NE(find<IntegralRuleView>(), nullptr);
    ASSERT_TRUE(tap(closeButton()));
    EXPECT_EQ(find<IntegralRuleView>(), nullptr);
    EXPECT_EQ(topScreen<IntegralViewController>(), points);
}

TEST_F(PointsScreenTest, RulesWithoutAListOpenAnEmptyCardAndAFailureOnlyToasts)
{
    open();
    // A successful reply without a list still opens the card, with no rows but with its close
    // button.
    answerWith(R"({"resultCode":"0"})");
    tapRulesLabel();
    auto overlay = find<IntegralRuleView>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(findAll<IntegralRuleTableViewCell>().empty());
    EXPECT_NE(closeButton(), nullptr);
    ASSERT_TRUE(tap(closeButton()));

    // The earlier card is closed by now, so an overlay found after this reply could only come from
    // the failed request.
    answerWith(R"({"resultCode":"9","resultMsg":"规则暂不可用"})");
    tapRulesLabel();
    // Moves the clock by nothing, so the toast has no time to leave before it is looked for.
    advance(0);
    EXPECT_EQ(find<IntegralRuleView>(), nullptr);
    EXPECT_TRUE(showsText("规则暂不可用"));
}

TEST_F(PointsScreenTest, RuleRowsFitTheirTextAndKeepTheServerOrder)
{
    open();
    // The item with sort 2 comes first on purpose. Its row must stay first and read "2.短", so the
    // number shown is the item's sort value and not its place, and the list is not put in order
    // again.
    answerWith(R"({"resultCode":"0","msg":[{"id":1,"sort":2,"ruleitem":"短"},
        {"id":2,"sort":1,"ruleitem":"一条很长的规则，说明积分如何获得、如何使用、何时过期以及退保退票时如何扣回，足以换行好几次。"}]})");
    tapRulesLabel();
    auto overlay = find<IntegralRuleView>();
    ASSERT_NE(overlay, nullptr);
    const auto rows = ruleRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(showsTextIn(rows[0], "2.短"));
    const double shortHeight = rows[0]->frame().size.height;
    const double longHeight = rows[1]->frame().size.height;
    EXPECT_GT(longHeight, 2 * (shortHeight - 12));
    auto longText = onlyLabelIn(rows[1]);
    ASSERT_NE(longText, nullptr);
    // The long rule shows every line inside its own row, which ends where the text ends.
    EXPECT_TRUE(ViewRelations::isInside(*longText, *rows[1]));
    // Together with the check above, this means that the row neither cuts the text off nor leaves
    // room below it.
    EXPECT_NEAR(CGRectGetMaxY(ViewRelations::onScreen(*longText)), CGRectGetMaxY(ViewRelations::onScreen(*rows[1])),
                ViewRelations::kSlack);
    // As tall as its lines, within the point by which a measure rounds up.
    EXPECT_NEAR(longText->sizeThatFits(CGSizeMake(longText->bounds().size.width, 1e6)).height,
                longText->bounds().size.height, 1);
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
    // The records screen serves more than one kind of record, so the type is checked as well as
    // the title.
    EXPECT_EQ(records->controllerType(), ExpenditureRecordTypePoints);
    EXPECT_EQ(records->title(), "积分明细");
}

// A surrender whose points were already spent: in 积分明细 the take-back says how many points it
// still owes, and the next credit how many of its points went to pay them.
TEST_F(PointsScreenTest, PointsOwedAfterASurrenderShowInTheRecords)
{
    // The history is written before the screen opens. 6600 earns 66 points, the whole balance is
    // spent, and taking the 66 back finds nothing, so 66 stay owed. The later 7300 earns 73, of
    // which 66 pay the debt and 7 are left.
    sandbox->withState([&](SandboxState& state) {
        auto& records = state.store<RecordStore>();
        // Two days before the sandbox's own clock, so that creditDue finds the points already due.
        const std::string started = state.clock().date(-2);
        records.earn("2", "spent-order", 6600, started);
        records.creditDue("2");
        const nlohmann::json* user = state.store<AccountStore>().userWithId("2");
        // Read after the first credit, so the amount includes its 66 points and the balance falls
        // to zero. With anything left over, the take-back would owe less than 66.
        records.spend("2", std::stoll(sandboxText(*user, "availableintegral")));
        records.takeBack("spent-order", 6600, true);
        records.earn("2", "later-order", 7300, started);
        records.creditDue("2");
    });
    open();
    ASSERT_TRUE(tap("积分明细"));
    auto records = waitForTop<ExpenditureRecordViewController>();
    ASSERT_NE(records, nullptr);
    // The records arrive after the screen has opened, so the rows are looked at only once there is
    // a month to show.
    ASSERT_TRUE(waitFor([&] { return records->monthCount() > 0; }));
    settle();
    EXPECT_TRUE(showsText("-66（待扣66）"));
    EXPECT_TRUE(showsText("+73（抵扣66）"));
    // The first credit keeps its own line unchanged, although its points were taken back later.
    EXPECT_TRUE(showsText("+66"));
}

} // namespace
