#include "OrderFormTest.h"

#include "LinkLabel.h"
#include "UIKeyboard.h"
#include "UITableView.h"
#include "UITouchSimulator.h"
#include "UIWebView.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "catalogue/InsuranceInfoView.h"
#include "orderform/DeclareView.h"
#include "orderform/GuaranteeAddInsureViewController.h"
#include "orderform/GuaranteeInsuredViewController.h"
#include "orderform/GuaranteeOrderInfoView.h"
#include "orderform/GuaranteeOrderNotesView.h"
#include "orderform/GuaranteeOrderNumView.h"
#include "orderform/OrderDetailHeaderView.h"
#include "orderform/OrderNumView.h"
#include "ui/CommonSheetTableViewCell.h"
#include "ui/DesignSpace.h"

#include <algorithm>

namespace {

using nlohmann::json;

class OrderFormScreenTest : public OrderFormTest {
protected:
    // The titles of the form's rows from top to bottom (the card as "card", the declaration as "declare").
    std::vector<std::string> rowTitles() const
    {
        std::vector<std::pair<double, std::string>> rows;
        for (const auto& sub : form->scrollView()->subviews()) {
            if (sub->isHidden() || sub->frame().size.height <= 0)
                continue;
            std::string title;
            if (auto* row = dynamic_cast<GuaranteeView*>(sub.get()))
                title = row->titleLabel()->text();
            else if (auto* section = dynamic_cast<GuaranteeOrderInfoView*>(sub.get()))
                title = section->titleLabel()->text();
            else if (dynamic_cast<GuaranteeOrderNumView*>(sub.get()))
                title = "购买份数";
            else if (dynamic_cast<GuaranteeOrderNotesView*>(sub.get()))
                title = "产品方案";
            else if (dynamic_cast<InsuranceInfoView*>(sub.get()))
                title = "card";
            else if (dynamic_cast<DeclareView*>(sub.get()))
                title = "declare";
            else if (dynamic_cast<OrderDetailHeaderView*>(sub.get()))
                title = "header";
            if (!title.empty())
                rows.emplace_back(sub->frame().origin.y, title);
        }
        std::stable_sort(rows.begin(), rows.end());
        std::vector<std::string> titles;
        for (const auto& row : rows)
            titles.push_back(row.second);
        return titles;
    }
};

TEST_F(OrderFormScreenTest, RowsFollowTheSubtypeAndTheUsersRole)
{
    struct Case {
        const char* role;
        const char* subtype;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"1",
         "9",
         {"card", "保险起期", "保险止期", "旅游线路", "旅游团编号", "购买份数", "推荐码", "产品方案", "投保人信息",
          "被保险人信息", "declare"}},
        {"3",
         "15",
         {"card", "航班起飞时间", "航班号", "购买份数", "产品方案", "投保人信息", "被保险人信息", "declare"}},
        {"2",
         "4,14",
         {"card", "保险起期", "保险止期", "购买份数", "产品方案", "投保人信息", "被保险人信息", "房屋信息", "declare"}},
        {nullptr,
         "1",
         {"card", "保险起期", "保险止期", "购买份数", "产品方案", "投保人信息", "被保险人信息", "declare"}},
    };
    for (const auto& c : cases) {
        if (c.role)
            signIn("1", c.role);
        else
            AccountManager::clearUserInfo();
        open(product(c.subtype, weekTiers(), json::array({adults()})));
        EXPECT_EQ(rowTitles(), c.rows) << "role " << (c.role ? c.role : "none") << " subtype " << c.subtype;
        EXPECT_EQ(form->selectView()->frame().origin.y,
                  CGRectGetMaxY((form->houseView() ? form->houseView() : form->insuranceView())->frame()));
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(OrderFormScreenTest, ACompanyIsItsOwnHolderAndChoosesSeveralPersons)
{
    auto profile = TouristModel::modelWithJSON(
        {{"id", "5"}, {"role", "3"}, {"status", "1"}, {"nickname", "旅行社甲"}, {"creditcode", "91110000MA01234567"}});
    ASSERT_TRUE(profile && AccountManager::saveLoginUser(*profile));
    open(product("15", weekTiers(), json::array({adults()})));
    drain();
    ASSERT_TRUE(form->holder());
    EXPECT_EQ(form->holder()->insuredType, "2");
    EXPECT_EQ(form->holder()->docType, "13");
    EXPECT_EQ(form->holder()->docNo, "91110000MA01234567");
    EXPECT_EQ(form->holder()->name, "旅行社甲");
    EXPECT_TRUE(form->insureView()->rightButton()->isSelected());
    EXPECT_EQ(startText(), ""); // flight products get no default dates
    ASSERT_TRUE(tapRow(form->insuranceView()));
    auto chooser = std::dynamic_pointer_cast<GuaranteeInsuredViewController>(top());
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->insuranceType());
}

TEST_F(OrderFormScreenTest, ANewOrderGetsTheStoredHolderAndItsDefaultPeriod)
{
    signIn("1", "1");
    const json fixedWeek = json::array({{{"insurancemindays", 7}, {"insurancemaxdays", 7}, {"insurancefee", 30}}});
    open(product("1", fixedWeek, json::array({adults()})));
    ASSERT_TRUE(waitFor([&] { return form->holder().has_value(); }));
    EXPECT_EQ(form->holder()->name, "张伟");
    EXPECT_EQ(form->holder()->telephone, "13800138000");
    EXPECT_TRUE(form->insureView()->rightButton()->isSelected());
    EXPECT_EQ(startText(), "2027-01-16");
    EXPECT_EQ(endText(), "2027-01-22");
    EXPECT_EQ(form->startTimeView()->pormptLab()->text(), "当天00:00起");
    ASSERT_TRUE(tapRow(form->insureView()));
    auto holderForm = std::dynamic_pointer_cast<GuaranteeAddInsureViewController>(top());
    ASSERT_NE(holderForm, nullptr);
    EXPECT_EQ(holderForm->holder(), form->holder()); // a copy to work on
    EXPECT_TRUE(holderForm->insuredType());
}

TEST_F(OrderFormScreenTest, ReadOnlyTypesShowTheirStateHeaderAndNoBar)
{
    const json record = {{"policyNo", "TRX1"},
                         {"price", "123.4"},
                         {"startDate", "2027-02-01"},
                         {"endDate", "2027-02-07"},
                         {"productName", "测试保障"},
                         {"productsubtypeid", "1"},
                         {"count", "2"},
                         {"users", json::array({{{"id", 301}, {"name", "张伟"}, {"birthDate", "1990-03-07"}}})},
                         {"customer", {{"customerType", "1"}, {"customerName", "张伟"}}},
                         {"productplan", {{"id", "41"}, {"agerange", adults().dump()}, {"timecosts", weekTiers()}}}};
    struct Case {
        long type;
        const char* left;
        const char* right;
    };
    const Case cases[] = {{GuaranteeOrderTypePaidDetail, "已支付", "总价:¥123.40"},
                          {GuaranteeOrderTypeUnpaidDetail, "待支付", ""},
                          {GuaranteeOrderTypeSurrenderedDetail, "已退保", "退保金额:¥123.40"}};
    for (const auto& c : cases) {
        openOrder(record, c.type);
        EXPECT_EQ(form->headerView()->leftLabel()->text(), c.left);
        EXPECT_EQ(form->headerView()->rightLabel()->text(), c.right);
        EXPECT_TRUE(form->orderView()->isHidden());
        EXPECT_EQ(form->scrollView()->frame().size.height, DesignSpace::screenHeight() - 64);
        EXPECT_TRUE(form->startTimeView()->dateButton()->isHidden());
        EXPECT_EQ(startText(), "2027-02-01");
        EXPECT_EQ(form->orderNumView()->contentLabel()->text(), "2份");
        EXPECT_EQ(form->insuranceView()->countLabel()->text(), "1人");
        EXPECT_TRUE(showsText("订单号:TRX1"));
        EXPECT_TRUE(showsText("价格:123.40"));
        EXPECT_FALSE(form->selectView()->selectButton()->isUserInteractionEnabled());
        const auto before = findAll<OrderNumView>().size();
        tapRow(form->orderNumView());
        EXPECT_EQ(findAll<OrderNumView>().size(), before);
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(OrderFormScreenTest, CopiesChooserOffersThePlansPurchaseAmount)
{
    open(product("1", weekTiers(), json::array({adults("3")})));
    ASSERT_TRUE(tapRow(form->orderNumView()));
    auto list = find<OrderNumView>();
    ASSERT_TRUE(list);
    EXPECT_EQ(findAll<CommonSheetTableViewCell>().size(), 3u);
    ASSERT_TRUE(tap(list->tableView()->cellForRowAtIndexPath(NSIndexPath(0, 1))));
    EXPECT_EQ(form->orderNumView()->contentLabel()->text(), "2份");
    EXPECT_TRUE(findAll<OrderNumView>().empty());
    navigation->popToRootViewControllerAnimated(false);
    settle();

    open(product("1", weekTiers(), json::array({adults("1")})));
    tapRow(form->orderNumView());
    EXPECT_TRUE(findAll<OrderNumView>().empty());
    EXPECT_EQ(form->orderNumView()->contentLabel()->text(), "1份");
}

TEST_F(OrderFormScreenTest, PlanSectionExpandsToItsTextAndTheRowsBelowFollow)
{
    open(product("4", weekTiers(), json::array({adults()})));
    auto section = form->projectView();
    ASSERT_TRUE(waitFor([&] { return !section->webView()->isLoading(); }));
    settle();
    const double collapsed = DesignSpace::y(50);
    EXPECT_EQ(section->frame().size.height, collapsed);
    ASSERT_TRUE(tapRow(section->clickView()));
    const double expanded = std::floor(GuaranteeOrderNotesView::viewHeightWithWebview(*section->webView()));
    EXPECT_GT(expanded, collapsed);
    EXPECT_EQ(section->frame().size.height, expanded);
    EXPECT_TRUE(section->expandButton()->isSelected());
    EXPECT_EQ(form->insureView()->frame().origin.y, CGRectGetMaxY(section->frame()) + DesignSpace::y(10));
    EXPECT_EQ(form->selectView()->frame().origin.y, CGRectGetMaxY(form->houseView()->frame()));
    EXPECT_EQ(form->scrollView()->contentSize().height, CGRectGetMaxY(form->selectView()->frame()));
    ASSERT_TRUE(tapRow(section->clickView()));
    EXPECT_EQ(section->frame().size.height, collapsed);
    EXPECT_EQ(form->selectView()->frame().origin.y, CGRectGetMaxY(form->houseView()->frame()));
}

TEST_F(OrderFormScreenTest, EveryTypedRowTakesATapACaretAndTheKeyboard)
{
    struct Case {
        const char* role;
        const char* subtype;
        std::vector<std::string> rows; // titles of the typed rows
    };
    const Case cases[] = {
        {"1", "9", {"旅游线路", "旅游团编号", "推荐码"}},
        {"3", "15", {"航班号"}},
    };
    for (const auto& c : cases) {
        signIn("1", c.role);
        open(product(c.subtype, weekTiers(), json::array({adults()})));
        for (const auto& title : c.rows) {
            SCOPED_TRACE(title);
            auto row = find<GuaranteeView>([&](GuaranteeView& v) { return v.titleLabel()->text() == title; });
            ASSERT_NE(row, nullptr);
            form->scrollView()->setContentOffset(CGPointZero);
            form->scrollView()->scrollRectToVisible(row->frame(), false);
            settle();
            ASSERT_TRUE(tap(row->contentField()));
            EXPECT_TRUE(row->contentField()->isEditing());
            EXPECT_TRUE(UITouchSimulator::typeOnKeyboard("A1"));
            EXPECT_EQ(row->contentText(), "A1");
            UITouchSimulator::pressKey(UITouchSimulator::Key::Escape);
        }
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(OrderFormScreenTest, TypingInALowFieldMovesTheFormSoTheFieldStaysAboveTheKeyboard)
{
    signIn("1", "1");
    open(product("9", weekTiers(), json::array({adults()})));
    const double limit = DesignSpace::screenHeight() - 364;
    auto field = form->tourismCodeView()->contentField();
    const double before = CGRectGetMaxY(field->convertRectToView(field->bounds(), form->view().get()));
    ASSERT_GT(before, limit);
    ASSERT_TRUE(type(field, "T01"));
    const double after = CGRectGetMaxY(field->convertRectToView(field->bounds(), form->view().get()));
    EXPECT_DOUBLE_EQ(after, limit);
    EXPECT_EQ(form->tourismCodeView()->contentText(), "T01");
    // A field already high enough stays where it is.
    form->scrollView()->setContentOffset(CGPointZero);
    auto high = form->tourismLineView()->contentField();
    ASSERT_TRUE(type(high, "北京,上海"));
    EXPECT_EQ(form->scrollView()->contentOffset().y, 0);
}

TEST_F(OrderFormScreenTest, DeclarationLinksOpenTheirDocuments)
{
    open(product("1", weekTiers(), json::array({adults()})));
    auto label = form->selectView()->declareLabel();
    form->scrollView()->scrollRectToVisible(form->selectView()->frame(), false);
    settle();
    const CGRect inWindow = label->convertRectToView(label->bounds(), window.get());
    struct Case {
        const char* url;
        const char* title;
        const char* html;
    };
    const Case cases[] = {{"http://1", "投保声明", "<p>投保声明正文</p>"},
                          {"http://3", "产品条款", "<p>产品条款正文</p>"},
                          {"http://4", "客户告知书", ""}};
    for (const auto& c : cases) {
        std::optional<CGPoint> point;
        for (double x = 1; x < label->bounds().size.width && !point; x += 2)
            for (double y = 1; y < label->bounds().size.height && !point; y += 2)
                if (auto link = label->linkAtPoint(CGPointMake(x, y)); link && link->url == c.url)
                    point = CGPointMake(inWindow.origin.x + x, inWindow.origin.y + y);
        ASSERT_TRUE(point) << c.url;
        tapAt(*point);
        advance(0.5);
        auto page = std::dynamic_pointer_cast<GuaranteeWebViewController>(top());
        ASSERT_NE(page, nullptr) << c.url;
        EXPECT_EQ(page->titleStr(), c.title);
        EXPECT_EQ(page->htmlStr(), c.html);
        EXPECT_EQ(page->isDic(), std::string(c.url) == "http://4");
        navigation->popViewControllerAnimated(false);
        advance(0.5);
    }
}

TEST_F(OrderFormScreenTest, SnapshotsOfANewAndAPaidOrder)
{
    const char* dir = std::getenv("TRAVONIX_SNAPSHOT_DIR");
    const json record = {{"policyNo", "TRX2"},
                         {"epolicyno", "EP-2"},
                         {"price", "66.00"},
                         {"startDate", "2027-02-01"},
                         {"endDate", "2027-02-07"},
                         {"productName", "测试保障"},
                         {"productsubtypeid", "4"},
                         {"count", "1"},
                         {"users", json::array({{{"id", 301}, {"name", "张伟"}, {"birthDate", "1990-03-07"}}})},
                         {"customer", {{"customerType", "1"}, {"customerName", "张伟"}}},
                         {"propertyObject", {{"itemProvinceCname", "北京市"}}},
                         {"productplan", {{"id", "41"}, {"agerange", adults().dump()}, {"timecosts", weekTiers()}}}};
    signIn("1", "1");
    for (const CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        useScreenSize(size);
        root = BaseViewController::create();
        navigation = UINavigationController::initWithRootViewController(root);
        show(navigation);
        const std::string suffix = "-" + std::to_string(static_cast<int>(size.width)) + ".png";
        open(product("9", weekTiers(), json::array({adults()})));
        drain();
        EXPECT_EQ(CGRectGetMaxY(form->orderView()->frame()), size.height - 64);
        if (dir) {
            EXPECT_TRUE(snapshot(std::string(dir) + "/orderform-new" + suffix));
        }
        navigation->popToRootViewControllerAnimated(false);
        openOrder(record, GuaranteeOrderTypePaidDetail);
        drain();
        EXPECT_TRUE(showsText("保单号:EP-2"));
        if (dir) {
            EXPECT_TRUE(snapshot(std::string(dir) + "/orderform-paid" + suffix));
        }
    }
}

TEST_F(OrderFormScreenTest, PreviewShowsACopyOfTheFormAndItsConfirmationCloses)
{
    signIn("1", "1");
    open(product("9", weekTiers(), json::array({adults()})));
    ASSERT_TRUE(waitFor([&] { return form->holder().has_value(); }));
    ASSERT_TRUE(tap("预览投保单"));
    EXPECT_TRUE(showsText("请填写被保险人信息"));
    advance(2.5);
    form->selectInsuranceArray({person("301", "张伟", "1990-03-07")});
    ASSERT_TRUE(tap("预览投保单"));
    advance(1.0);
    auto preview = std::dynamic_pointer_cast<GuaranteeOrderViewController>(top());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->orderType(), GuaranteeOrderTypePreview);
    EXPECT_EQ(preview->startTimeView()->contentField()->text(), "2027-01-16");
    EXPECT_EQ(preview->endTimeView()->contentField()->text(), "2027/01/15"); // an empty end shows today
    EXPECT_EQ(preview->insuredArray().front(), form->insuredArray().front());
    EXPECT_EQ(preview->holder(), form->holder());
    EXPECT_TRUE(preview->startTimeView()->dateButton()->isHidden());
    EXPECT_TRUE(preview->projectView()->expandButton()->isSelected()); // laid out expanded half a second on
    ASSERT_TRUE(tap("确定"));
    advance(1.0);
    EXPECT_EQ(top(), form);
}

} // namespace
