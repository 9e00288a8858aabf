/*
 * Drives the passenger and address pickers through taps, typing and swipes, then compares the
 * caller's data, the requests sent and the screen left on top. A test signs in, builds a picker,
 * puts it over a plain caller screen with showRoot and waits in loaded before it touches a row.
 * The passenger picker shares a list of records with its caller, so a tap can be checked in that
 * list at once, while the address picker answers through a callback. The form's field checks are
 * tested apart, with no screen.
 */
#include "ProfileScreenTest.h"

#include "UIButton.h"
#include "UILabel.h"
#include "ui/BirthPickerView.h"
#include "ui/CommonSheetView.h"
#include "ui/EditingPassengersInfoView.h"
#include "ui/PYLTextField.h"
#include "usercenter/AddOrRevisePassengersInfoController.h"
#include "usercenter/EditCommonAddressTableViewController.h"
#include "usercenter/NoContentView.h"
#include "usercenter/SelectAddressController.h"
#include "usercenter/SelectPassengersController.h"

namespace {

class PickersScreenTest : public ProfileScreenTest {
protected:
    void showRoot(const std::shared_ptr<UIViewController>& screen)
    {
        // The caller's screen below, so that the picker can close back to it.
        caller = BaseViewController::create();
        // The stack is shown with the caller alone and the picker is pushed afterwards, so tests
        // can tell a close by the caller being on top again.
        navigation = UINavigationController::initWithRootViewController(caller);
        show(navigation);
        navigation->pushViewController(screen, false);
        settle();
    }
    bool loaded(BaseViewController& screen)
    {
        // The result is kept across settle, so a load that never ends comes back as false and the
        // test can stop before it reads rows.
        const bool done = waitFor([&] { return !screen.isLoadingAnimating(); });
        settle();
        return done;
    }
    // The tick of the row that shows the traveller `name` (its picture tells whether it is ticked).
    std::shared_ptr<UIButton> tick(const std::string& name) const
    {
        // Looks inside the row for a button with one of the two tick pictures, which keeps the
        // row's edit button from being returned by mistake.
        return findIn<UIButton>(containerShowing<ContactSelectCell>(name), [](UIButton& b) {
            return showsPicture(b, "select_Guarantee") || showsPicture(b, "noselect_Guarantee");
        });
    }
    bool ticked(const std::string& name) const
    {
        auto button = tick(name);
        // The picture names read the other way round: the row of a chosen traveller shows
        // "noselect_Guarantee". A name with no row gives false as well.
        return button && showsPicture(*button, "noselect_Guarantee");
    }
    template <class Cell> std::shared_ptr<UIButton> editButtonOf(const std::string& text) const
    {
        return findIn<UIButton>(containerShowing<Cell>(text),
                                [](UIButton& b) { return showsPicture(b, "commonInfo_Edit"); });
    }
    std::shared_ptr<UITextField> field(const std::string& placeholder) const
    {
        return textFieldWithPlaceholder(placeholder);
    }
    static std::vector<std::string> ids(const std::vector<CommonVisitorInfoModel>& records)
    {
        // A record without an id is listed as "-", so it still counts in the comparison instead of
        // vanishing from it.
        std::vector<std::string> found;
        for (const auto& record : records)
            found.push_back(record.addId.value_or("-"));
        return found;
    }

    // A person's delete of a row: a swipe to the left across it, then a tap on the button it shows.
    void swipeToDelete(long row)
    {
        auto table = passengers->tableView();
        window->layoutIfNeeded();
        // The row's rectangle is converted to window coordinates because the drag is made in the
        // window. Layout runs first so that the rectangle is current.
        const CGRect shown = table->convertRectToView(table->rectForRowAtIndexPath({0, row}), window.get());
        const CGPoint middle{CGRectGetMidX(shown), CGRectGetMidY(shown)};
        drag(middle, {middle.x - 120, middle.y}, 0.1, 6);
        // A failed ASSERT leaves this helper alone, not the calling test. It guards the tap below,
        // which needs the row's delete button to be open. The member passengers must be set before
        // this is called.
        ASSERT_EQ(table->indexPathForDeleteConfirmation(), NSIndexPath(0, row));
        tapOver(table->cellForRowAtIndexPath({0, row})->deleteConfirmationButton());
    }

    std::shared_ptr<BaseViewController> caller;
    std::shared_ptr<SelectPassengersController> passengers;
};

// The shared list is followed through each step: it starts as {102}, a tick appends 101, and a
// second tap takes 101 out again.
TEST_F(PickersScreenTest, ChoicesChangeTheCallersListMatchedById)
{
    signIn("1", "1");
    auto chosen = std::make_shared<std::vector<CommonVisitorInfoModel>>();
    CommonVisitorInfoModel kept;
    // This record is built apart from the ones the screen loads, so its row can be ticked only if
    // the picker compares ids and not objects.
    kept.addId = "102";
    kept.name = "LIMEI";
    chosen->push_back(kept);
    passengers = SelectPassengersController::create(chosen);
    showRoot(passengers);
    ASSERT_TRUE(loaded(*passengers));
    ASSERT_EQ(passengers->dataArr().size(), 2u);
    EXPECT_FALSE(ticked("王小明"));
    EXPECT_TRUE(ticked("LIMEI"));

    tap(tick("王小明"));
    EXPECT_EQ(ids(*chosen), (std::vector<std::string>{"102", "101"}));
    tap(tick("王小明"));
    EXPECT_EQ(ids(*chosen), (std::vector<std::string>{"102"}));

    // An id that no loaded row has. Choosing all rebuilds the list from the rows in their order,
    // so {102, 999} becomes {101, 102} and the stranger is dropped.
    CommonVisitorInfoModel stranger;
    stranger.addId = "999";
    chosen->push_back(stranger);
    tap("全选");
    EXPECT_EQ(ids(*chosen), (std::vector<std::string>{"101", "102"}));
    EXPECT_TRUE(ticked("王小明"));
    tap("确定");
    advance(1);
    EXPECT_EQ(navigation->topViewController(), caller);
    EXPECT_EQ(chosen->size(), 2u);
}

// With both travellers chosen, deleting row 0 must send id 101, shorten the table and leave {102}
// in the caller's list.
TEST_F(PickersScreenTest, ADeletedTravellerAlsoLeavesTheCallersList)
{
    signIn("1", "1");
    auto chosen = std::make_shared<std::vector<CommonVisitorInfoModel>>();
    passengers = SelectPassengersController::create(chosen);
    showRoot(passengers);
    ASSERT_TRUE(loaded(*passengers));
    tap("全选");
    swipeToDelete(0);
    ASSERT_TRUE(waitFor([&] { return passengers->dataArr().size() == 1; }));
    EXPECT_EQ(lastParameters("/commonInfo/deleteCommonInfoTourist"), (nlohmann::json{{"id", "101"}}));
    EXPECT_EQ(ids(*chosen), (std::vector<std::string>{"102"}));
    // The remaining row's buttons act on the record it shows.
    tap(tick("LIMEI"));
    // LIMEI has moved from row 1 to row 0. A button still bound to its old position would miss the
    // record, and the list would not become empty.
    EXPECT_TRUE(chosen->empty());

    swipeToDelete(0);
    ASSERT_TRUE(waitFor([&] { return passengers->dataArr().empty(); }));
    settle();
    EXPECT_FALSE(passengers->nocontentView()->isHidden());
    EXPECT_TRUE(showsText("您还没有添加乘机人"));
}

TEST_F(PickersScreenTest, NoTravellerShowsThePlaceholderWithoutAToast)
{
    signIn("2", "2");
    // The picker has to work without a caller's list too, so null is passed here.
    passengers = SelectPassengersController::create(nullptr);
    showRoot(passengers);
    ASSERT_TRUE(loaded(*passengers));
    EXPECT_FALSE(passengers->nocontentView()->isHidden());
    EXPECT_FALSE(showsText("暂无常用用户"));
}

// The passport is card type "2". Saving a new name must send that type and its card name
// unchanged, and must update both the picker's row and the copy in the caller's list.
TEST_F(PickersScreenTest, EditingAPassportPassengerKeepsItsType)
{
    signIn("1", "1");
    auto chosen = std::make_shared<std::vector<CommonVisitorInfoModel>>();
    passengers = SelectPassengersController::create(chosen);
    showRoot(passengers);
    ASSERT_TRUE(loaded(*passengers));
    tap(tick("LIMEI"));
    tap(editButtonOf<ContactSelectCell>("LIMEI"));
    advance(1);
    auto form = std::dynamic_pointer_cast<AddOrRevisePassengersInfoController>(navigation->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "编辑乘机人");
    EXPECT_TRUE(showsText("护照"));
    EXPECT_TRUE(showsText("成人票"));
    auto name = field("与乘客证件姓名一致 必填");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "LIMEI");
    // Emptied first, so that the typed text is the whole name and not an addition to the old one.
    name->setText("");
    tapAndType(name, "LIMEIMEI");
    tap("确定");
    ASSERT_TRUE(waitForText("修改成功"));
    advance(1);
    EXPECT_EQ(navigation->topViewController(), passengers);
    const auto sent = lastParameters("/commonInfo/editCommonInfoTourist");
    EXPECT_EQ(sent["cardtype"], "2");
    EXPECT_EQ(sent["cardname"], "护照");
    EXPECT_EQ(passengers->dataArr()[1].name, "LIMEIMEI");
    ASSERT_EQ(chosen->size(), 1u);
    EXPECT_EQ(chosen->front().name, "LIMEIMEI");
}

TEST_F(PickersScreenTest, ANewChildPassengerIsAddedAndTheListLoadedAgain)
{
    signIn("1", "1");
    passengers = SelectPassengersController::create(nullptr);
    showRoot(passengers);
    ASSERT_TRUE(loaded(*passengers));
    tap("+");
    advance(1);
    auto form = std::dynamic_pointer_cast<AddOrRevisePassengersInfoController>(navigation->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "新增乘客");
    EXPECT_TRUE(showsText("二代身份证"));
    EXPECT_TRUE(showsText("与乘客身份证出生日期保持一致"));
    // The first tap opens the choice at the current ticket type, and the second picks the child
    // ticket, which is sent as usertype "0".
    tap(label("成人票"));
    tap(label("儿童票"));
    advance(0.3);
    tapAndType(field("与乘客证件姓名一致 必填"), "王小宝");
    tapAndType(field("与乘客证件号码一致 必填"), "110105201501011239");
    // Hands the form a birth date directly, without going through the date picker. It must agree
    // with the card number, whose digits 20150101 hold the same day.
    form->passSelectedBirthResult("2015-01-01");
    tap("确定");
    ASSERT_TRUE(waitForText("添加成功"));
    advance(1);
    EXPECT_EQ(lastParameters("/commonInfo/addCommonInfoTourist")["usertype"], "0");
    EXPECT_EQ(lastParameters("/commonInfo/addCommonInfoTourist")["cardtype"], "1");
    ASSERT_TRUE(waitFor([&] { return passengers->dataArr().size() == 3; }));
    // One request from the first load and one after the passenger was added: the third row comes
    // from the server's new answer.
    EXPECT_EQ(requestsTo("/commonInfo/getCommonInfoTourist").size(), 2u);
}

// The order of the checks matters where a value breaks two rules. An empty name is reported as
// missing, not as malformed, and the number 12345 is reported as wrong before its disagreement
// with the birth date.
TEST(PassengerChecksTest, TheFirstProblemIsTold)
{
    using Values = AddOrRevisePassengersInfoController::Values;
    struct Case {
        Values values;
        const char* problem;
    };
    // Names of one letter and of nine characters are refused. Card type "1" must carry the birth
    // date: 19900307 in the number fails against 1990-03-08. Types "2" and "11" pass with numbers
    // that hold no date.
    const Case cases[] = {
        {{"成人票", "", "1", "110105199003071239", "1990-03-07"}, "请填写乘客姓名"},
        {{"成人票", "王明", "1", "", "1990-03-07"}, "请填写证件号"},
        {{"成人票", "A", "1", "110105199003071239", "1990-03-07"}, "请输入正确的姓名"},
        {{"成人票", "王一二三四五六七八", "1", "110105199003071239", "1990-03-07"}, "请输入正确的姓名"},
        {{"成人票", "王明", "1", "110105199003071239", ""}, "请选择出生日期"},
        {{"成人票", "王明", "1", "12345", "1990-03-07"}, "请输入正确的证件号"},
        {{"成人票", "王明", "1", "110105199003071239", "1990-03-08"}, "请保持出生日期与证件上一致"},
        {{"成人票", "王明", "2", "E12345678", "1970-01-01"}, nullptr},
        {{"儿童票", "王明", "11", "H12345678", "2015-01-01"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values.name + " " + c.values.cardNumber);
        const auto problem = AddOrRevisePassengersInfoController::firstProblem(c.values);
        // A null problem marks values that must pass, for which firstProblem returns nothing.
        if (c.problem)
            EXPECT_EQ(problem, c.problem);
        else
            EXPECT_FALSE(problem);
    }
}

TEST_F(PickersScreenTest, PickingAnAddressHandsItAsOneTextAndTheEditButtonDoesNot)
{
    signIn("1", "1");
    // Declared before the screen because the callback holds a reference to it. It stays empty
    // until an address is really picked.
    std::vector<std::string> picked;
    auto screen = SelectAddressController::create([&](const std::string& address) { picked.push_back(address); });
    showRoot(screen);
    ASSERT_TRUE(loaded(*screen));
    ASSERT_EQ(screen->dataArr().size(), 1u);
    auto edit = editButtonOf<CommonAddressTableViewCell>("住址：广东省深圳市南山区科技园路1号");
    ASSERT_TRUE(edit);
    tap(edit);
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<EditCommonAddressTableViewController>(navigation->topViewController()));
    EXPECT_TRUE(picked.empty());
    // Back from the edit form to the picker, without animation, so the swipes below start from the
    // address list.
    navigation->popViewControllerAnimated(false);
    settle();

    // A row swiped open to its delete button and closed again: the picker stays.
    auto row = containerShowing<CommonAddressTableViewCell>("住址：广东省深圳市南山区科技园路1号");
    ASSERT_TRUE(row);
    const CGRect frame = row->convertRectToView(row->bounds(), window.get());
    // Both drags start and end inside the row, so a row that took the end of a drag for a tap
    // would close the picker or fill the picked list.
    drag({CGRectGetMaxX(frame) - 40, CGRectGetMidY(frame)}, {CGRectGetMinX(frame) + 60, CGRectGetMidY(frame)}, 0.3);
    advance(0.5);
    drag({CGRectGetMinX(frame) + 60, CGRectGetMidY(frame)}, {CGRectGetMaxX(frame) - 20, CGRectGetMidY(frame)}, 0.3);
    advance(1);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(picked.empty());

    tap(containerShowing<CommonAddressTableViewCell>("住址：广东省深圳市南山区科技园路1号"));
    advance(1);
    // The row's "住址：" prefix belongs to the display and is not part of the text handed over.
    EXPECT_EQ(picked, (std::vector<std::string>{"广东省深圳市南山区科技园路1号"}));
    EXPECT_EQ(navigation->topViewController(), caller);
}

} // namespace
