#include "OrderScreenTest.h"
#include "ViewRelations.h"

#include "UIAlertView.h"
#include "UIImageView.h"
#include "UITableView.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "catalogue/InsuranceInfoView.h"
#include "orders/FailureOrdersCell.h"
#include "orders/OrderInsuranCell.h"
#include "orders/OrderInsuredViewController.h"
#include "ui/NavigationBarStyle.h"

namespace {

struct Person {
    std::string name;
    std::string state;
    std::string url = "";
    std::string surrenderby = "";
};

class OrderInsuredScreenTest : public OrderScreenTest {
protected:
    // A stored paid order of an individual product whose insured persons are `persons`; its record.
    nlohmann::json orderWith(const std::vector<Person>& persons)
    {
        const auto paid = storedOrders("2");
        EXPECT_FALSE(paid.empty());
        number = paid[0].value("policyNo", "");
        nlohmann::json record;
        changeOrder(number, [&](nlohmann::json& order) {
            const nlohmann::json model = order["users"][0];
            order["users"] = nlohmann::json::array();
            for (size_t i = 0; i < persons.size(); ++i) {
                nlohmann::json person = model;
                person["name"] = persons[i].name;
                person["epolicyno"] = "EP" + number + "-" + std::to_string(i + 1);
                person["policystatus"] = persons[i].state;
                person["epolicyurl"] = persons[i].url;
                person["surrenderby"] = persons[i].surrenderby;
                person["price"] = "30.00";
                order["users"].push_back(person);
            }
            order["price"] = std::to_string(30 * persons.size()) + ".00";
            order["producttypeid"] = "2";
            order["producttypename"] = "个险";
            record = order;
        });
        record.erase("userId");
        return record;
    }
    std::shared_ptr<OrderInsuredViewController> open(const nlohmann::json& record,
                                                     InsuranceOrderTab tab = InsuranceOrderTab::Paid)
    {
        screen = OrderInsuredViewController::create({.tab = tab, .detail = OrderInsuredDetail::fromRecord(record)});
        auto root = std::make_shared<UIViewController>();
        showInNavigation(root);
        // The order list it is opened from leaves the bar in the theme blue.
        NavigationBarStyle::theme().apply(*root);
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    std::shared_ptr<OrderInsuranCell> personCell(const std::string& name)
    {
        return containerShowing<OrderInsuranCell>("被保险人姓名：" + name);
    }
    // A person's selection box: the one button of the row without a title.
    // The cell's three text lines, which every row shows whole.
    std::vector<std::shared_ptr<UILabel>> textLines(const std::shared_ptr<OrderInsuranCell>& cell) const
    {
        return findAllIn<UILabel>(cell, [](UILabel& l) {
            for (const char* start : {"被保险人姓名：", "保单号：", "订单金额："})
                if (l.text().rfind(start, 0) == 0)
                    return true;
            return false;
        });
    }
    std::shared_ptr<UIButton> chooseBox(const std::string& name)
    {
        auto boxes = findAllIn<UIButton>(personCell(name), [](UIButton& b) { return b.currentTitle().empty(); });
        return boxes.size() == 1 ? boxes.front() : nullptr;
    }
    // The select-all mark of the bottom bar, beside its caption "全选"; a tap on it lands on the
    // select-all button beneath.
    std::shared_ptr<UIImageView> selectAllMark() const
    {
        auto caption = label("全选");
        auto marks = findAllIn<UIImageView>(caption ? caption->superview() : nullptr);
        return marks.size() == 1 ? marks.front() : nullptr;
    }
    void tapSelectAll() { ASSERT_TRUE(tapOver(selectAllMark())); }
    void confirmAlert(long index)
    {
        auto alert = find<UIAlertView>();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), "确认要退保吗？");
        tap(alert->buttonAtIndex(index));
        advance(0.5);
    }
    // A row's button by title. The buttons of a 112-point row reach past its bottom edge, so a finger
    // lands on the strip of them that shows.
    void tapRowButton(const std::string& name, const std::string& title)
    {
        auto cell = personCell(name);
        ASSERT_NE(cell, nullptr) << name;
        auto button =
            find<UIButton>([&](UIButton& b) { return b.currentTitle() == title && b.isDescendantOfView(cell.get()); });
        ASSERT_NE(button, nullptr) << title;
        const CGRect inWindow = button->convertRectToView(button->bounds(), window.get());
        auto hit = tapAt(CGPointMake(CGRectGetMidX(inWindow), inWindow.origin.y + 5));
        EXPECT_TRUE(hit && hit->isDescendantOfView(button.get())) << (hit ? hit->typeName() : "nothing");
    }
    bool markSelected() const
    {
        auto mark = selectAllMark();
        return mark && mark->image() == UIImage::imageNamed("userCenter_selected");
    }

    std::string number;
    std::shared_ptr<OrderInsuredViewController> screen;
};

TEST_F(OrderInsuredScreenTest, OnePersonAndSeveralPersonsWithTheirPolicies)
{
    for (CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        useScreenSize(size);
        open(orderWith({{"王晓明", "2", "http://127.0.0.1/p1.pdf"}}));
        EXPECT_EQ(navigation->topViewController()->title(), "订单详情");
        EXPECT_TRUE(showsText("总价:30.00元"));
        EXPECT_TRUE(showsText("购买份数:1份"));
        auto cell = personCell("王晓明");
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(showsTextIn(cell, "保单号：EP" + number + "-1"));
        EXPECT_TRUE(showsTextIn(cell, "订单金额：30.00元"));
        // A person who may surrender sees the text lines and both buttons whole, apart.
        const auto lines = textLines(cell);
        ASSERT_EQ(lines.size(), 3u);
        for (const auto& line : lines)
            EXPECT_TRUE(ViewRelations::isInside(*line, *cell));
        auto check = buttonIn(cell, "查看保单");
        auto surrender = buttonIn(cell, "退保");
        ASSERT_TRUE(check && surrender);
        for (const auto& button : {check, surrender}) {
            EXPECT_TRUE(ViewRelations::isInside(*button, *cell)) << button->currentTitle();
            EXPECT_TRUE(ViewRelations::isBelow(*button, *lines.back())) << button->currentTitle();
        }
        EXPECT_TRUE(ViewRelations::isLeftOf(*check, *surrender));
        snapshotIfAsked("insured_one");
    }

    open(orderWith({{"甲", "2", "http://127.0.0.1/a.pdf"},
                    {"乙", "3", ""},
                    {"丙", "5"},
                    {"丁", "4", "", "0"},
                    {"戊", "6", "", "1"}}));
    EXPECT_TRUE(showsText("总价:150.00元"));
    EXPECT_TRUE(showsText("购买份数:5份"));
    auto table = find<UITableView>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->numberOfSections(), 5);
    // One who may not keeps the text lines, and the row ends before its buttons could be used.
    auto kept = personCell("乙");
    for (const auto& line : textLines(kept))
        EXPECT_TRUE(ViewRelations::isInside(*line, *kept));
    EXPECT_FALSE(ViewRelations::isInside(*buttonIn(kept, "退保"), *kept));
    EXPECT_LT(kept->frame().size.height, personCell("甲")->frame().size.height);
    snapshotIfAsked("insured_several");
    // A failure cell names the person's own state.
    table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 4), UITableViewScrollPosition::Bottom, false);
    settle();
    struct Failure {
        const char* name;
        const char* state;
        const char* below;
    } failures[] = {{"丁", "已退保", "已退保"}, {"戊", "出单中", "出单失败"}};
    for (const auto& f : failures) {
        auto cell = containerShowing<FailureOrdersCell>(std::string("被保险人姓名：") + f.name);
        ASSERT_NE(cell, nullptr) << f.name;
        EXPECT_TRUE(showsTextIn(cell, f.state));
        EXPECT_TRUE(showsTextIn(cell, f.below));
    }
    table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0), UITableViewScrollPosition::Top, false);
    settle();

    // The electronic policy: not ready yet, then shown in the document viewer.
    tapRowButton("乙", "查看保单");
    EXPECT_TRUE(showsText("电子保单生成中请稍后..."));
    advance(2.5); // the toast takes the touches while it shows
    tapRowButton("甲", "查看保单");
    advance(1);
    auto viewer = std::dynamic_pointer_cast<GuaranteeWebViewController>(navigation->topViewController());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->htmlStr(), "http://127.0.0.1/a.pdf");
    EXPECT_TRUE(viewer->isShare());
}

TEST_F(OrderInsuredScreenTest, SurrenderedTabListsNoIssuedPersonAndHasNoBar)
{
    open(orderWith({{"甲", "2"}, {"乙", "4", "", "0"}, {"丙", "7"}}), InsuranceOrderTab::Surrendered);
    EXPECT_FALSE(screen->showAllSelect());
    ASSERT_EQ(screen->insuredArray().size(), 2u);
    EXPECT_FALSE(showsText("全选"));
    EXPECT_EQ(button("退保"), nullptr);
    EXPECT_TRUE(showsText("购买份数:2份"));
}

TEST_F(OrderInsuredScreenTest, SelectAllMarksOnlyPersonsThatMayBeSurrendered)
{
    open(orderWith({{"甲", "2"}, {"乙", "2"}, {"丙", "3"}}));
    // Nothing selected: the surrender sends nothing.
    tapSelectAll();
    tapSelectAll();
    EXPECT_FALSE(markSelected());
    tap(button("退保"));
    confirmAlert(1);
    EXPECT_TRUE(showsText("请选择要退保的被保险人"));
    EXPECT_TRUE(requestsTo("/policy/surrender").empty());
    advance(2.5);

    // Marking both issued persons by hand turns the mark on; unmarking one turns it off.
    tap(chooseBox("甲"));
    EXPECT_FALSE(markSelected());
    tap(chooseBox("乙"));
    EXPECT_TRUE(markSelected());
    tap(chooseBox("乙"));
    EXPECT_FALSE(markSelected());

    // A person in force marked by hand stops the surrender.
    tap(chooseBox("丙"));
    tap(button("退保"));
    confirmAlert(1);
    EXPECT_TRUE(showsText("已生效不能退保"));
    EXPECT_TRUE(requestsTo("/policy/surrender").empty());
    advance(2.5);
    tap(chooseBox("丙"));

    // Select-all takes the two issued persons only; "取消" sends nothing; "确定" surrenders both.
    tapSelectAll();
    EXPECT_TRUE(markSelected());
    EXPECT_TRUE(chooseBox("甲")->isSelected() && chooseBox("乙")->isSelected());
    EXPECT_FALSE(chooseBox("丙")->isSelected());
    tap(button("退保"));
    confirmAlert(0);
    EXPECT_TRUE(requestsTo("/policy/surrender").empty());
    tap(button("退保"));
    confirmAlert(1);
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != screen; }));
    const auto sent = requestsTo("/policy/surrender");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["type"], "2");
    EXPECT_EQ(sent[0]["policyNo"], "[\n  \"EP" + number + "-1\",\n  \"EP" + number + "-2\"\n]");
    ASSERT_EQ(screen->insuredArray().size(), 1u);
    EXPECT_EQ(screen->insuredArray()[0].name, "丙");
    const auto stored = storedOrders("2");
    for (const auto& order : stored) {
        if (order.value("policyNo", "") == number) {
            EXPECT_EQ(order["users"][0]["policystatus"], "4");
        }
    }
}

TEST_F(OrderInsuredScreenTest, OnePersonSurrenderedFromItsRow)
{
    open(orderWith({{"甲", "2"}, {"乙", "5"}}));
    tapRowButton("乙", "退保");
    confirmAlert(1);
    EXPECT_TRUE(showsText("已终保不能退保"));
    EXPECT_FALSE(screen->isLoadingAnimating());
    EXPECT_TRUE(requestsTo("/policy/surrender").empty());
    advance(2.5);

    tapRowButton("甲", "退保");
    confirmAlert(1);
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != screen; }));
    const auto sent = requestsTo("/policy/surrender");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["policyNo"], "[\"EP" + number + "-1\"]");
    EXPECT_EQ(sent[0]["type"], "2");
}

} // namespace
