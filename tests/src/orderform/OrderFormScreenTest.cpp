/*
 * Drives the complete order form and checks what it shows for different roles, product subtypes
 * and order types. A test opens a product or an order record, waits for replies or layout where
 * needed, taps rows and buttons, then reads texts, frames and the top controller back. Frames
 * matter as much as texts, because the rows are stacked and must close up or move down together
 * when one is absent or grows. Tests that open several forms in turn pop to the root in between,
 * so that lookups work on the form just opened.
 */
#include "OrderFormTest.h"
#include "ViewRelations.h"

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
#include "ui/NavigationBarStyle.h"

#include <algorithm>

namespace {

using nlohmann::json;

// Adds a reader of the form's layout that works from the scroll view's direct subviews, so it
// reports what is really laid out and not what the controller intends.
class OrderFormScreenTest : public OrderFormTest {
protected:
    // The titles of the form's rows from top to bottom (the card as "card", the declaration as "declare").
    std::vector<std::string> rowTitles() const
    {
        std::vector<std::pair<double, std::string>> rows;
        // Without a form on screen the result is an empty list, which fails the comparison in the
        // test instead of crashing it.
        auto* scroll = formScroller();
        if (!scroll)
            return {};
        for (const auto& sub : scroll->subviews()) {
            // A view may stay in the scroll view while hidden or folded to no height; such a row
            // counts as absent.
            if (sub->isHidden() || sub->frame().size.height <= 0)
                continue;
            std::string title;
            // A row's or a section's title is the first text it shows.
            if (dynamic_cast<GuaranteeView*>(sub.get()) || dynamic_cast<GuaranteeOrderInfoView*>(sub.get())) {
                // A row without a label still gets an entry, "?", so that it shows up in a failed
                // comparison instead of vanishing from the list.
                auto first = findIn<UILabel>(sub);
                title = first ? first->text() : "?";
            } else if (dynamic_cast<GuaranteeOrderNumView*>(sub.get()))
                title = "购买份数";
            else if (dynamic_cast<GuaranteeOrderNotesView*>(sub.get()))
                title = "产品方案";
            else if (dynamic_cast<InsuranceInfoView*>(sub.get()))
                title = "card";
            else if (dynamic_cast<DeclareView*>(sub.get()))
                title = "declare";
            else if (dynamic_cast<OrderDetailHeaderView*>(sub.get()))
                title = "header";
            // Subviews of other kinds have no title by now and are left out, so additional views
            // in the scroll view do not disturb the expected lists.
            if (!title.empty())
                rows.emplace_back(sub->frame().origin.y, title);
        }
        // Pairs compare by y and then by title, so two rows at the same y would come out in the
        // byte order of their titles, not in subview order.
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
    // Among these cases subtype 9 brings the tour rows, 15 swaps the two period rows for the
    // flight's departure and number, and "4,14" adds the house section. The subtype may thus be a
    // list; "4" alone has the house section as well, as the plan section's test relies on. A null
    // role stands for nobody signed in.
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
        // The account outlives the form, so the case without a role has to clear what the case
        // before it signed in.
        if (c.role)
            signIn("1", c.role);
        else
            AccountManager::clearUserInfo();
        open(product(c.subtype, weekTiers(), json::array({adults()})));
        EXPECT_EQ(rowTitles(), c.rows) << "role " << (c.role ? c.role : "none") << " subtype " << c.subtype;
        // The declaration must start exactly where the last section ends. That is the house
        // section if the product has one, otherwise the insured persons, so a gap left for an
        // absent section would fail here.
        auto house = containerShowing<GuaranteeOrderInfoView>("房屋信息");
        EXPECT_EQ(find<DeclareView>()->frame().origin.y,
                  CGRectGetMaxY((house ? house : section("被保险人信息"))->frame()));
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(OrderFormScreenTest, ACompanyIsItsOwnHolderAndChoosesSeveralPersons)
{
    // This profile is the source of the holder checked below: nickname becomes the name and
    // creditcode the document number, while insuredType "2" and docType "13" mark a company.
    auto profile = TouristModel::modelWithJSON(
        {{"id", "5"}, {"role", "3"}, {"status", "1"}, {"nickname", "旅行社甲"}, {"creditcode", "91110000MA01234567"}});
    // Signed in as a sign-in does it: with a session the server holds.
    const std::string session =
        sandbox->withState([](SandboxState& state) { return state.store<SandboxSessions>().open("5"); });
    ASSERT_TRUE(profile && AccountManager::saveLoginUser(*profile, AccountManager::Session{"5", session}));
    open(product("15", weekTiers(), json::array({adults()})));
    letRepliesArrive();
    ASSERT_TRUE(form->holder());
    EXPECT_EQ(form->holder()->insuredType, "2");
    EXPECT_EQ(form->holder()->docType, "13");
    EXPECT_EQ(form->holder()->docNo, "91110000MA01234567");
    EXPECT_EQ(form->holder()->name, "旅行社甲");
    EXPECT_TRUE(findIn<UIButton>(section("投保人信息"),
                                 [](UIButton& b) { return showsPicture(b, "guarantee_insured_selected"); }));
    EXPECT_EQ(startText(), ""); // flight products get no default dates
    ASSERT_TRUE(tapRow(section("被保险人信息")));
    // The cast gives null for a controller of another type, so the check after it tells which
    // screen the tap opened, not merely that one did.
    auto chooser = std::dynamic_pointer_cast<GuaranteeInsuredViewController>(top());
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->insuranceType());
}

TEST_F(OrderFormScreenTest, ANewOrderGetsTheStoredHolderAndItsDefaultPeriod)
{
    signIn("1", "1");
    const json fixedWeek = json::array({{{"insurancemindays", 7}, {"insurancemaxdays", 7}, {"insurancefee", 30}}});
    open(product("1", fixedWeek, json::array({adults()})));
    // The stored holder is filled in some time after the form opens; reading it at once could meet
    // an empty optional.
    ASSERT_TRUE(waitFor([&] { return form->holder().has_value(); }));
    EXPECT_EQ(form->holder()->name, "张伟");
    EXPECT_EQ(form->holder()->telephone, "13800138000");
    EXPECT_TRUE(findIn<UIButton>(section("投保人信息"),
                                 [](UIButton& b) { return showsPicture(b, "guarantee_insured_selected"); }));
    // Today is 2027-01-15 in these tests, and without same-day purchase the default start is the
    // next day. The only tier has 7 as both minimum and maximum, so the end is filled in too.
    // First and last day both count: the 16th to the 22nd is seven days.
    EXPECT_EQ(startText(), "2027-01-16");
    EXPECT_EQ(endText(), "2027-01-22");
    // Comparing the two containers proves that the hint stands in the start row itself and not
    // elsewhere on the form.
    EXPECT_EQ(containerShowing<GuaranteeView>("当天00:00起"), row("保险起期"));
    ASSERT_TRUE(tapRow(section("投保人信息")));
    auto holderForm = std::dynamic_pointer_cast<GuaranteeAddInsureViewController>(top());
    ASSERT_NE(holderForm, nullptr);
    EXPECT_EQ(holderForm->holder(), form->holder()); // a copy to work on
    EXPECT_TRUE(holderForm->insuredType());
}

TEST_F(OrderFormScreenTest, ReadOnlyTypesShowTheirStateHeaderAndNoBar)
{
    // The price has one decimal on purpose: the screen must show it as 123.40. In the plan,
    // agerange is JSON packed into a string, whereas timecosts is a nested array.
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
        GuaranteeOrderType type;
        const char* left;
        const char* right;
    };
    // One record serves all three cases and holds no state field, so the header's text and sum
    // must come from the order type the form is opened with.
    const Case cases[] = {{GuaranteeOrderType::PaidDetail, "已支付", "总价:¥123.40"},
                          {GuaranteeOrderType::UnpaidDetail, "待支付", ""},
                          {GuaranteeOrderType::SurrenderedDetail, "已退保", "退保金额:¥123.40"}};
    for (const auto& c : cases) {
        openOrder(record, c.type);
        // The state header: the state on the left, the sum (or nothing) on the right.
        auto header = shown<OrderDetailHeaderView>(c.left);
        const auto headerTexts = findAllIn<UILabel>(header);
        // The right label exists even where it has nothing to say: an unpaid order has two labels,
        // the second one empty.
        ASSERT_EQ(headerTexts.size(), 2u);
        EXPECT_EQ(headerTexts[1]->text(), c.right);
        EXPECT_EQ(total(), "<none>");
        EXPECT_FALSE(button("立即支付"));
        // No bar: the form reaches from under the navigation bar to the bottom of the screen.
        EXPECT_TRUE(ViewRelations::isBelow(*formScroller(), *navigation->navigationBar()));
        EXPECT_NEAR(CGRectGetMaxY(ViewRelations::onScreen(*formScroller())), CGRectGetMaxY(window->bounds()),
                    ViewRelations::kSlack);
        // In a read-only form the start date is plain text, with no button that could open a date
        // picker.
        EXPECT_FALSE(dateButton("保险起期"));
        EXPECT_EQ(startText(), "2027-02-01");
        // The number of copies comes from the record's count, the number of persons from the
        // length of its users array.
        EXPECT_EQ(besideTitle(copiesRow(), "购买份数"), "2份");
        EXPECT_EQ(besideTitle(section("被保险人信息"), "被保险人信息"), "1人");
        EXPECT_TRUE(showsText("订单号:TRX1"));
        EXPECT_TRUE(showsText("价格:123.40"));
        auto declareTick = findIn<UIButton>(find<DeclareView>());
        ASSERT_TRUE(declareTick);
        EXPECT_FALSE(declareTick->isUserInteractionEnabled());
        // The result of tapRow is ignored because the row need not react; what counts is that no
        // further copies list appears.
        const auto before = findAll<OrderNumView>().size();
        tapRow(copiesRow());
        EXPECT_EQ(findAll<OrderNumView>().size(), before);
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(OrderFormScreenTest, CopiesChooserOffersThePlansPurchaseAmount)
{
    // The argument of adults() is the plan's purchase amount: "3" must give three choices, and "1"
    // further down leaves nothing to choose.
    open(product("1", weekTiers(), json::array({adults("3")})));
    ASSERT_TRUE(tapRow(copiesRow()));
    auto list = find<OrderNumView>();
    ASSERT_TRUE(list);
    const auto choices = onScreen<CommonSheetTableViewCell>();
    EXPECT_EQ(choices.size(), 3u);
    // A wrong number of choices is reported above without ending the test; fewer than two has to
    // end it, since choices[1] would be out of range.
    ASSERT_GE(choices.size(), 2u);
    ASSERT_TRUE(tap(choices[1]));
    EXPECT_EQ(besideTitle(copiesRow(), "购买份数"), "2份");
    EXPECT_TRUE(findAll<OrderNumView>().empty());
    navigation->popToRootViewControllerAnimated(false);
    settle();

    open(product("1", weekTiers(), json::array({adults("1")})));
    // With a purchase amount of one, the tap must open no list and the row must stay at one copy.
    tapRow(copiesRow());
    EXPECT_TRUE(findAll<OrderNumView>().empty());
    EXPECT_EQ(besideTitle(copiesRow(), "购买份数"), "1份");
}

TEST_F(OrderFormScreenTest, PlanSectionExpandsToItsTextAndTheRowsBelowFollow)
{
    // Subtype 4 is used because its house section lies between the plan and the declaration, so
    // the move of several rows can be checked.
    open(product("4", weekTiers(), json::array({adults()})));
    auto plan = shown<GuaranteeOrderNotesView>("产品方案");
    ASSERT_TRUE(plan);
    auto text = findIn<UIWebView>(plan);
    ASSERT_TRUE(text);
    // The unfolded height is computed from the web view, so its text must have finished loading
    // before the section is tapped and measured.
    ASSERT_TRUE(waitFor([&] { return !text->isLoading(); }));
    settle();
    // Folded, the section shows its title row only; the text waits under it.
    EXPECT_TRUE(ViewRelations::isInside(*label("产品方案"), *plan));
    EXPECT_TRUE(ViewRelations::isBelow(*text, *plan));
    const double collapsed = plan->frame().size.height;
    ASSERT_TRUE(tapRow(label("产品方案")));
    // The section takes a whole number of points, hence the floor: a computed height of 312.6
    // gives a section of 312.
    const double expanded = std::floor(GuaranteeOrderNotesView::viewHeightWithWebview(*text));
    EXPECT_GT(expanded, collapsed);
    EXPECT_EQ(plan->frame().size.height, expanded);
    EXPECT_TRUE(ViewRelations::isInside(*text, *plan)) << "unfolded, the text shows whole";
    EXPECT_TRUE(findIn<UIButton>(plan, [](UIButton& b) { return showsPicture(b, "guarantee_order_expand"); }));
    auto declaration = find<DeclareView>();
    EXPECT_TRUE(ViewRelations::isBelow(*section("投保人信息"), *plan));
    // The rows below must move by the full growth: the declaration still touches the house
    // section, and the content size ends at the declaration, so the form can be scrolled to its
    // very end.
    EXPECT_EQ(declaration->frame().origin.y, CGRectGetMaxY(section("房屋信息")->frame()));
    EXPECT_EQ(formScroller()->contentSize().height, CGRectGetMaxY(declaration->frame()));
    ASSERT_TRUE(tapRow(label("产品方案")));
    EXPECT_EQ(plan->frame().size.height, collapsed);
    EXPECT_TRUE(ViewRelations::isBelow(*text, *plan));
    // Folding again has to pull the rows back up as well, not just shrink the section.
    EXPECT_EQ(declaration->frame().origin.y, CGRectGetMaxY(section("房屋信息")->frame()));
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
            auto typed = row(title);
            ASSERT_NE(typed, nullptr);
            // Editing the previous row may have moved the form. Each row starts from the top and
            // is then scrolled into view, so that the tap on its field can land.
            formScroller()->setContentOffset(CGPointZero);
            formScroller()->scrollRectToVisible(typed->frame(), false);
            settle();
            auto field = rowField(title);
            ASSERT_TRUE(tap(field));
            EXPECT_TRUE(field->isEditing());
            // The text goes in through the on-screen keyboard and not through the field, so it
            // arrives only if the tap really gave the field the focus.
            EXPECT_TRUE(UITouchSimulator::typeOnKeyboard("A1"));
            EXPECT_EQ(typed->contentText(), "A1");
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
    // The lowest place the edited field's bottom may take, measured in the form's view: 303 on a
    // screen 667 points high.
    const double limit = DesignSpace::screenHeight() - 364;
    auto field = rowField("旅游团编号");
    ASSERT_TRUE(field);
    // Measured against the form's view, because in the scroll view's own coordinates the field
    // would not appear to move when the content is scrolled.
    const double before = CGRectGetMaxY(field->convertRectToView(field->bounds(), form->view().get()));
    // The field has to start below the limit; otherwise nothing would need to move and the checks
    // after typing would prove nothing.
    ASSERT_GT(before, limit);
    ASSERT_TRUE(tapAndType(field, "T01"));
    const double after = CGRectGetMaxY(field->convertRectToView(field->bounds(), form->view().get()));
    // The form moves just as far as needed: the field's bottom ends on the limit, not somewhere
    // above it.
    EXPECT_DOUBLE_EQ(after, limit);
    EXPECT_EQ(row("旅游团编号")->contentText(), "T01");
    // A field already high enough stays where it is.
    formScroller()->setContentOffset(CGPointZero);
    auto high = rowField("旅游线路");
    ASSERT_TRUE(tapAndType(high, "北京,上海"));
    EXPECT_EQ(formScroller()->contentOffset().y, 0);
}

TEST_F(OrderFormScreenTest, DeclarationLinksOpenTheirDocuments)
{
    open(product("1", weekTiers(), json::array({adults()})));
    auto declaration = find<DeclareView>();
    ASSERT_TRUE(declaration);
    auto label = findIn<LinkLabel>(declaration);
    ASSERT_TRUE(label);
    // The declaration is the last row and may lie off screen. Scroll first and convert afterwards:
    // window points taken before the scroll would miss the links.
    formScroller()->scrollRectToVisible(declaration->frame(), false);
    settle();
    // Computed once for all the cases, which holds only as long as nothing in the loop scrolls the
    // form.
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
        // Both loops stop at the first point on the wanted link. If there is none, the assertion
        // below names the missing url and keeps the empty optional from being dereferenced.
        std::optional<CGPoint> point;
        for (double x = 1; x < label->bounds().size.width && !point; x += 2)
            for (double y = 1; y < label->bounds().size.height && !point; y += 2)
                if (auto link = label->linkAtPoint(CGPointMake(x, y)); link && link->url == c.url)
                    point = CGPointMake(inWindow.origin.x + x, inWindow.origin.y + y);
        ASSERT_TRUE(point) << c.url;
        tapAt(*point);
        // Gives the new page time to come up before top() is read; the same wait after the pop
        // lets the form return before the next link is tapped.
        advance(0.5);
        auto page = std::dynamic_pointer_cast<GuaranteeWebViewController>(top());
        ASSERT_NE(page, nullptr) << c.url;
        EXPECT_EQ(page->titleStr(), c.title);
        EXPECT_EQ(page->htmlStr(), c.html);
        // Wrapped in std::string because == on two char pointers would compare addresses. The
        // customer notice is the one page opened with isDic set, and its html is empty.
        EXPECT_EQ(page->isDic(), std::string(c.url) == "http://4");
        navigation->popViewControllerAnimated(false);
        advance(0.5);
    }
}

TEST_F(OrderFormScreenTest, SnapshotsOfANewAndAPaidOrder)
{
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
        // The size is set before the controllers are created, and both are made anew in each
        // round, so no layout from the previous size is carried over.
        useScreenSize(size);
        root = BaseViewController::create();
        navigation = UINavigationController::initWithRootViewController(root);
        show(navigation);
        // The product detail and the order list it is opened from leave the bar in the theme blue.
        NavigationBarStyle::theme(UIFont::systemFontOfSize(19)).apply(*root);
        open(product("9", weekTiers(), json::array({adults()})));
        letRepliesArrive();
        // A plain reference into the view tree: use it only while this form is on screen, that is,
        // before the pop below.
        const UIView& bar = *shown<GuaranteeOrderView>("立即支付");
        EXPECT_NEAR(CGRectGetMaxY(ViewRelations::onScreen(bar)), size.height, ViewRelations::kSlack)
            << "the pay bar sits at the bottom of the screen";
        EXPECT_TRUE(ViewRelations::spansWidth(bar, *window));
        EXPECT_TRUE(ViewRelations::isBelow(bar, *formScroller()));
        snapshotIfAsked("orderform-new");
        navigation->popToRootViewControllerAnimated(false);
        openOrder(record, GuaranteeOrderType::PaidDetail);
        letRepliesArrive();
        // This label shows the record's epolicyno, while policyNo appears under 订单号, as the
        // read-only test checks.
        EXPECT_TRUE(showsText("保单号:EP-2"));
        snapshotIfAsked("orderform-paid");
    }
}

TEST_F(OrderFormScreenTest, PreviewShowsACopyOfTheFormAndItsConfirmationCloses)
{
    signIn("1", "1");
    open(product("9", weekTiers(), json::array({adults()})));
    ASSERT_TRUE(waitFor([&] { return form->holder().has_value(); }));
    ASSERT_TRUE(tap("预览投保单"));
    // No end date is picked and the tour rows are empty, yet the message is about the insured
    // persons. The second press opens the preview with those gaps still there, whereas 立即支付 stops
    // at a missing end date.
    EXPECT_TRUE(showsText("请填写被保险人信息"));
    // A toast takes the touches while it shows, so it has to be gone before the next taps.
    advance(2.5);
    choosePersons({"张伟"});
    ASSERT_TRUE(tap("预览投保单"));
    // Covers both the opening of the preview and the half second after which its plan section is
    // laid out unfolded.
    advance(1.0);
    auto preview = std::dynamic_pointer_cast<GuaranteeOrderViewController>(top());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->orderType(), GuaranteeOrderType::Preview);
    EXPECT_EQ(rowText("保险起期"), "2027-01-16");
    EXPECT_EQ(rowText("保险止期"), "2027/01/15"); // an empty end shows today
    EXPECT_EQ(preview->insuredArray().front(), form->insuredArray().front());
    EXPECT_EQ(preview->holder(), form->holder());
    EXPECT_FALSE(dateButton("保险起期"));
    // Laid out expanded half a second on.
    EXPECT_TRUE(findIn<UIButton>(shown<GuaranteeOrderNotesView>("产品方案"),
                                 [](UIButton& b) { return showsPicture(b, "guarantee_order_expand"); }));
    ASSERT_TRUE(tap("确定"));
    advance(1.0);
    // Closing the preview must bring back the very controller the test opened, not a new form
    // built from the same data.
    EXPECT_EQ(top(), form);
}

} // namespace
