/*
 * Exercises the list of frequent travellers and addresses, together with the two forms that add or
 * edit its records, by tapping, typing and swiping in a shown window. Most tests open the list
 * through openCommonInfo, which sets the shared `screen`, go on to a form on the same navigation
 * controller, and check that a confirmed save appears in the list's own records. Canned replies
 * stand in for the server where a refusal is needed. The address form is also used alone, to
 * exchange points for goods.
 */
#include "ProfileScreenTest.h"

#include "UIButton.h"
#include "UILabel.h"
#include "UITextField.h"
#include "catalogue/ExchangeResultViewController.h"
#include "rewards/IntegralModel.h"
#include "ui/BirthPickerView.h"
#include "ui/CityPickerView.h"
#include "ui/CommonSheetView.h"
#include "usercenter/CommonCardTypes.h"
#include "usercenter/CommonInfoViewController.h"
#include "usercenter/EditCommonAddressTableViewController.h"
#include "usercenter/EditUserInfoTableViewController.h"

namespace {

class CommonInfoScreenTest : public ProfileScreenTest {
protected:
    // Signs in first, then makes the list the root of a new navigation controller and waits until
    // its loading animation has ended. On return the first page's answer has been dealt with, and
    // `screen` is the page the forms come back to.
    std::shared_ptr<CommonInfoViewController> openCommonInfo(const std::string& userId, const std::string& role)
    {
        signIn(userId, role);
        screen = CommonInfoViewController::create();
        navigation = UINavigationController::initWithRootViewController(screen);
        show(navigation);
        waitFor([&] { return !screen->isLoadingAnimating(); });
        settle();
        return screen;
    }
    // The traveller rows of the list from the top down.
    std::vector<std::shared_ptr<CommonVisitorTableViewCell>> visitorRows() const
    {
        return onScreen<CommonVisitorTableViewCell>();
    }
    // A quick swipe across the middle of a row, to the left or back to the right.
    void swipeRow(const std::shared_ptr<UIView>& row, bool left)
    {
        ASSERT_TRUE(row);
        window->layoutIfNeeded();
        const CGRect frame = row->convertRectToView(row->bounds(), window.get());
        const double y = CGRectGetMidY(frame);
        drag({left ? frame.size.width * 0.7 : frame.size.width * 0.2, y},
             {left ? frame.size.width * 0.2 : frame.size.width * 0.7, y});
        // Lets the row finish sliding, so that positions read afterwards are its resting ones.
        advance(0.5);
    }
    // Where the text `shown` starts across the window.
    double leftOf(const std::string& shown) const
    {
        auto view = label(shown);
        EXPECT_TRUE(view) << shown;
        return view ? view->convertPointToView({0, 0}, nullptr).x : 0;
    }
    // A form row's field, found by its placeholder.
    void typeIntoRow(const std::string& placeholder, const std::string& text)
    {
        auto field = textFieldWithPlaceholder(placeholder);
        ASSERT_TRUE(field) << placeholder;
        // Cleared first because tapAndType adds to the present text. An edited record's field
        // starts with its old value.
        field->setText("");
        tap(field);
        tapAndType(field, text);
    }
    // The value a form row shows beside its title.
    std::string rowValueShown(const std::string& title) const
    {
        for (const auto& shown : findAllIn<UILabel>(containerShowing<EditInfoTableViewCell>(title)))
            if (shown->text() != title)
                return shown->text();
        return "<none>";
    }

    // The form's success toast, then its close half a second later.
    bool closesAfter(const std::string& toast)
    {
        const bool told = waitForText(toast);
        advance(1);
        // Both conditions count: the toast was seen, and the list opened by openCommonInfo is on
        // top again. The second waited above is longer than the form's delay of half a second.
        return told && navigation->topViewController() == screen;
    }

    // Set by openCommonInfo. The tests read the list's records through it, even while a form
    // covers the list.
    std::shared_ptr<CommonInfoViewController> screen;
};

TEST_F(CommonInfoScreenTest, TravellersShowWithIdentityNumbersMasked)
{
    openCommonInfo("1", "1");
    ASSERT_TRUE(screen->commonVisitors());
    ASSERT_EQ(screen->commonVisitors()->size(), 2u);
    const auto rows = visitorRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(containerShowing<CommonVisitorTableViewCell>("王小明"), rows[0]);
    // An identity number shows just its last five digits after the asterisks, while the passport
    // number in the next row is shown whole.
    EXPECT_EQ(containerShowing<CommonVisitorTableViewCell>("二代身份证：*************71239"), rows[0]);
    EXPECT_EQ(containerShowing<CommonVisitorTableViewCell>("护照：E12345678"), rows[1]);
    EXPECT_FALSE(label("您还没有添加常用用户"));
    // A number shorter than five digits shows none of them, so masking must not fall back to the
    // plain text.
    EXPECT_EQ(CommonCardTypes::shownNumber("二代身份证", "1", "1234"), "二代身份证：*************");
}

TEST_F(CommonInfoScreenTest, AnEmptyListShowsItsTextAndAnAddedTravellerComesFirst)
{
    openCommonInfo("2", "2");
    // The screen puts its own text in the empty list. The server's wording for the same state must
    // not appear.
    EXPECT_TRUE(showsText("您还没有添加常用用户"));
    EXPECT_FALSE(showsText("暂无常用用户")); // "600" is no toast

    tap(imageButton("Login_Addpic"));
    advance(1);
    auto form = std::dynamic_pointer_cast<EditUserInfoTableViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "添加用户信息");
    EXPECT_EQ(rowValueShown("证件类型"), "二代身份证");
    EXPECT_EQ(rowValueShown("出生日期"), "");
    typeIntoRow("请输入姓名", "赵六");
    // Seventeen of the eighteen digits: the birth date stays empty until the number is complete.
    // The last digit, typed below, fills it from digits 7 to 14, so 110105 19900307 1239 gives
    // 1990-03-07.
    typeIntoRow("请输入证件号码", "11010519900307123");
    EXPECT_EQ(rowValueShown("出生日期"), "");
    tapAndType(textFieldWithPlaceholder("请输入证件号码"), "9");
    EXPECT_EQ(rowValueShown("出生日期"), "1990-03-07");
    tap("完成");
    ASSERT_TRUE(closesAfter("添加成功"));
    EXPECT_EQ(lastParameters("/commonInfo/addCommonInfoTourist"), (nlohmann::json{{"userId", "2"},
                                                                                  {"name", "赵六"},
                                                                                  {"usertype", "1"},
                                                                                  {"cardtype", "1"},
                                                                                  {"cardno", "110105199003071239"},
                                                                                  {"cardname", "二代身份证"},
                                                                                  {"birthday", "1990-03-07"}}));
    ASSERT_EQ(screen->commonVisitors()->size(), 1u);
    // The new record carries an id, although none was entered or sent. Later edits and deletes
    // need it to name the record.
    EXPECT_FALSE(screen->commonVisitors()->front().addId.value_or("").empty());
    EXPECT_FALSE(label("您还没有添加常用用户"));
    // Still the single request from opening the screen: the added traveller gets into the list
    // without a reload.
    EXPECT_EQ(requestsTo("/commonInfo/getCommonInfoTourist").size(), 1u);
}

// Calls the static check directly, so neither a window nor a server is needed.
TEST(FrequentPersonChecksTest, TheFirstProblemIsTold)
{
    struct Case {
        const char* name;
        const char* cardtype;
        const char* cardno;
        const char* birthday;
        const char* problem; // nullptr: none
    };
    // Each row but the last breaks one field and keeps the others valid, so the text names that
    // field's problem. The number is judged by the card type: the identity card, the passport and
    // type 11 have different texts. The last row shows that a Latin name without a space passes,
    // unlike "Li Ming".
    const Case cases[] = {
        {"A", "1", "110105199003071239", "1990-03-07", "请输入正确的用户姓名"},
        {"Li Ming", "1", "110105199003071239", "1990-03-07", "请输入正确的用户姓名"},
        {"王a", "1", "110105199003071239", "1990-03-07", "请输入正确的用户姓名"},
        {"王小明", "", "110105199003071239", "1990-03-07", "请选择证件类型"},
        {"王小明", "1", "12345", "1990-03-07", "请输入正确的身份证号码"},
        {"王小明", "2", "X123", "1990-03-07", "请输入正确的护照号码"},
        {"王小明", "11", "H123", "1990-03-07", "请输入正确的证件号码"},
        {"王小明", "2", "E12345678", "", "请填写出生日期"},
        {"LIMING", "11", "H12345678", "2001-01-01", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.cardno);
        CommonVisitorInfoModel model;
        model.name = c.name;
        model.cardtype = c.cardtype;
        model.cardno = c.cardno;
        model.birthday = c.birthday;
        const auto problem = EditUserInfoTableViewController::firstProblem(model);
        // The null entry needs its own branch, since a null pointer must not be compared as a
        // text.
        if (c.problem)
            EXPECT_EQ(problem, c.problem);
        else
            EXPECT_FALSE(problem);
    }
}

TEST_F(CommonInfoScreenTest, EditingStartsFromTheRecordsTypeAndARefusedEditChangesNothing)
{
    openCommonInfo("1", "1");
    auto passport = containerShowing<CommonVisitorTableViewCell>("护照：E12345678");
    ASSERT_TRUE(passport);
    // Looks for the edit button inside the passport's row alone, as other rows can show the same
    // picture.
    tap(findIn<UIButton>(passport, [](UIButton& b) { return showsPicture(b, "commonInfo_Edit"); }));
    advance(1);
    auto form = std::dynamic_pointer_cast<EditUserInfoTableViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "修改用户信息");
    // The form takes its type from the record. A form for a new traveller starts with the identity
    // card instead.
    EXPECT_EQ(rowValueShown("证件类型"), "护照");
    typeIntoRow("请输入姓名", "LIMEIMEI");
    answerWith(R"({"resultCode":"1","resultMsg":"修改失败"})");
    tap("完成");
    EXPECT_TRUE(waitForText("修改失败"));
    // After the refusal the list's record still has the old name, so the form must not write to it
    // before the server agrees.
    EXPECT_EQ((*screen->commonVisitors())[1].name, "LIMEI");
    advance(2.5);

    // The sandbox answers again from here on. The form is still open with the typed name, so a
    // second tap on its button sends the same edit.
    backToSandbox();
    tap("完成");
    ASSERT_TRUE(closesAfter("修改成功"));
    const auto sent = lastParameters("/commonInfo/editCommonInfoTourist");
    // The record's id goes under "Id" with a capital letter here, while deleting sends "id".
    EXPECT_EQ(sent["Id"], "102");
    EXPECT_EQ(sent["cardtype"], "2");
    EXPECT_EQ(sent["usertype"], "1");
    EXPECT_EQ((*screen->commonVisitors())[1].name, "LIMEIMEI");
    // The edited traveller keeps its second place in the list and is not moved to the front.
    EXPECT_EQ(containerShowing<CommonVisitorTableViewCell>("LIMEIMEI"), visitorRows().at(1));
}

TEST_F(CommonInfoScreenTest, ARowSwipesOpenAndShutAndItsDeleteRemovesTheTraveller)
{
    openCommonInfo("1", "1");
    auto row = containerShowing<CommonVisitorTableViewCell>("王小明");
    ASSERT_TRUE(row);
    // The label's resting position, against which the later shifts are measured.
    const double shut = leftOf("王小明");
    swipeRow(row, true);
    EXPECT_EQ(row->editStatus(), 1);
    // An open row is shifted 60 points to the left, and the swipe back must undo exactly that.
    EXPECT_EQ(leftOf("王小明"), shut - 60);
    swipeRow(row, false);
    EXPECT_EQ(row->editStatus(), 0);
    EXPECT_EQ(leftOf("王小明"), shut);

    // Sliding back on a page change leaves the status.
    swipeRow(row, true);
    row->resetCustomContentViewPosition();
    advance(0.5);
    EXPECT_EQ(leftOf("王小明"), shut);
    EXPECT_EQ(row->editStatus(), 1);

    auto second = containerShowing<CommonVisitorTableViewCell>("LIMEI");
    swipeRow(second, true);
    // Searches within one row, so that the delete button of another row is not tapped by mistake.
    auto deleteIn = [&](const std::shared_ptr<UIView>& shown) {
        return findIn<UIButton>(shown, [](UIButton& b) { return b.currentTitle() == "删除"; });
    };
    tap(deleteIn(second));
    ASSERT_TRUE(waitForText("删除成功"));
    EXPECT_EQ(lastParameters("/commonInfo/deleteCommonInfoTourist"), (nlohmann::json{{"id", "102"}}));
    ASSERT_EQ(screen->commonVisitors()->size(), 1u);
    advance(2.5);
    // This row was slid shut above, so it is swiped open again before its delete button is tapped.
    swipeRow(containerShowing<CommonVisitorTableViewCell>("王小明"), true);
    tap(deleteIn(containerShowing<CommonVisitorTableViewCell>("王小明")));
    // Deleting the last traveller leaves an empty list, and the text for an empty list must come
    // back without the screen being reopened.
    ASSERT_TRUE(waitFor([&] { return screen->commonVisitors()->empty(); }));
    settle();
    EXPECT_TRUE(label("您还没有添加常用用户"));
}

TEST_F(CommonInfoScreenTest, TheAddressPageLoadsOnceAndAddsAnAddress)
{
    openCommonInfo("1", "1");
    tap("常用地址");
    // The addresses have no value until their page has been opened and answered, so the wait is on
    // that and not on a count.
    ASSERT_TRUE(waitFor([&] { return screen->commonAddress().has_value(); }));
    settle();
    EXPECT_EQ(screen->currentPageIndex(), 1);
    auto row = containerShowing<CommonAddressTableViewCell>("住址：广东省深圳市南山区科技园路1号");
    ASSERT_TRUE(row);
    EXPECT_EQ(containerShowing<CommonAddressTableViewCell>("手机号：13800138001"), row);
    // Goes away and back, then gives a possible second request time to be answered. The count must
    // stay at one.
    tap("常用用户");
    tap("常用地址");
    letRepliesArrive();
    EXPECT_EQ(requestsTo("/commonInfo/getCommonInfoAddress").size(), 1u);

    tap(imageButton("Login_Addpic"));
    advance(1);
    auto form = std::dynamic_pointer_cast<EditCommonAddressTableViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "添加常用地址");
    struct Step {
        const char* row;
        const char* text;
        const char* toast;
    };
    // The steps build on each other, as the fields keep their text: a valid name moves the
    // complaint on to the phone number, and a valid number moves it on to the region.
    const Step steps[] = {{"填写姓名", "A", "请输入正确的收件人姓名"},
                          {"填写姓名", "李四", "请输入正确的手机号码"},
                          {"填写手机号", "13912345678", "请选择所在地区"}};
    for (const auto& step : steps) {
        typeIntoRow(step.row, step.text);
        tap("完成");
        EXPECT_TRUE(waitForText(step.toast));
        advance(2.5);
    }
    ASSERT_TRUE(tapOver(styledLabel("*所在地区")));
    // The wheels are province, city and district. Beijing stands in both of the first two, and the
    // row then shows the three joined as 北京市北京市朝阳区.
    ASSERT_TRUE(turnWheelsTo({"北京市", "北京市", "朝阳区"}));
    ASSERT_TRUE(tap(buttonIn(find<CityPickerView>(), "完成")));
    advance(0.5);
    EXPECT_TRUE(label("北京市北京市朝阳区"));
    tap("完成");
    EXPECT_TRUE(waitForText("请输入详细地址"));
    advance(2.5);
    typeIntoRow("填写详细地址", "建国路2号");
    tap("完成");
    ASSERT_TRUE(closesAfter("添加成功"));
    const auto sent = lastParameters("/commonInfo/editorAddCommonInfoAddress");
    // No id is sent for a new address, and the postcode goes out as an empty text although the
    // test never entered one.
    EXPECT_EQ(sent, (nlohmann::json{{"userId", "1"},
                                    {"recipientsName", "李四"},
                                    {"province", "北京市"},
                                    {"city", "北京市"},
                                    {"area", "朝阳区"},
                                    {"address", "建国路2号"},
                                    {"zipcode", ""},
                                    {"telephone", "13912345678"}}));
    ASSERT_EQ(screen->commonAddress()->size(), 2u);
    // The list had one address. The new one is placed before it and has an id.
    EXPECT_EQ(screen->commonAddress()->front().recipientsname, "李四");
    EXPECT_FALSE(screen->commonAddress()->front().addId.value_or("").empty());
}

TEST_F(CommonInfoScreenTest, AnExchangeSendsTheWholeAddressAndLowersThePointsOnceConfirmed)
{
    signIn("1", "1");
    // Works on a copy of the signed-in user and stores it back with 320 points, enough for one
    // exchange at 300 but not for two.
    auto stored = *AccountManager::signedInUser();
    stored.availableintegral = "320";
    AccountManager::archiverUserModel(stored);
    IntegralModel goods;
    goods.goodsid = "G01";
    goods.consumptionintegral = 300;
    auto form = EditCommonAddressTableViewController::createForExchange(goods);
    navigation = UINavigationController::initWithRootViewController(form);
    show(navigation);
    EXPECT_EQ(form->title(), "添加收货地址");
    typeIntoRow("填写姓名", "王小明");
    typeIntoRow("填写手机号", "13800138001");
    ASSERT_TRUE(tapOver(styledLabel("*所在地区")));
    ASSERT_TRUE(turnWheelsTo({"广东省", "深圳市", "南山区"}));
    ASSERT_TRUE(tap(buttonIn(find<CityPickerView>(), "完成")));
    advance(0.5);
    typeIntoRow("填写详细地址", "科技园路1号");
    tap("完成");
    // The result page comes for success and failure alike, so leaving the form proves nothing yet.
    // The page's input tells which it was.
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != form; }));
    EXPECT_EQ(lastParameters("/integral/exchangeIntegralToGoods"),
              (nlohmann::json{{"goodsId", "G01"},
                              {"userId", "1"},
                              {"exchangeUser", "王小明"},
                              {"address", "广东省深圳市南山区科技园路1号 13800138001"},
                              {"exchangeCount", "1"}}));
    auto result = std::dynamic_pointer_cast<ExchangeResultViewController>(navigation->topViewController());
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->input().isSuccess);
    // 320 points less the 300 for the goods leaves 20 in the stored user.
    EXPECT_EQ(AccountManager::signedInUser()->availableintegral, "20");

    // A second exchange is beyond the points: refused, and the stored points stay.
    navigation->popViewControllerAnimated(false);
    settle();
    tap("完成");
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != form; }));
    result = std::dynamic_pointer_cast<ExchangeResultViewController>(navigation->topViewController());
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->input().isSuccess);
    EXPECT_EQ(AccountManager::signedInUser()->availableintegral, "20");
}

} // namespace
