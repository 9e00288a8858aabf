/*
 * Drives the screen on which an order's insured persons are chosen: the saved list merged with the
 * order's choices, ticking, adding, editing, deleting and confirming. Opening the chooser loads
 * the list when it may be edited, and the tests then tap the rows' buttons, found by their
 * pictures. The chooser's data array shows the state between steps, while the recorder receives
 * the ticked persons only on confirmation. Additions, edits and deletions go through the server
 * before the list changes.
 */
#include "SubFormScreenTest.h"
#include "ViewRelations.h"

#include "UIAlertController.h"
#include "UITableView.h"
#include "orderform/GuaranteeAddInsuredViewController.h"
#include "orderform/GuaranteeInsuredViewController.h"
#include "orderform/InsuranceTableViewCell.h"
#include "orderform/InsuredView.h"

namespace {

// Keeps every answer separately, so a test can tell no confirmation from one confirmation and see
// whom it held.
class ChoiceRecorder : public GuaranteeInsuredViewControllerDelegate {
public:
    void selectInsuranceArray(const std::vector<std::shared_ptr<InsuredModel>>& insured) override
    {
        answers.push_back(insured);
    }
    std::vector<std::vector<std::shared_ptr<InsuredModel>>> answers;
};

// Everybody gets the same certificate and birth date, so the tests tell persons apart by id and
// name. The tick is the model's isShow.
std::shared_ptr<InsuredModel> person(const std::string& id, const std::string& name, bool ticked)
{
    auto model = std::make_shared<InsuredModel>();
    model->ID = id;
    model->name = name;
    model->docType = "01";
    model->docNo = "110101199001011237";
    model->birthDate = "1990-01-01";
    model->isShow = ticked;
    return model;
}

class InsuredChooserTest : public SubFormScreenTest {
protected:
    void open(bool canEdit, bool single, std::vector<std::shared_ptr<InsuredModel>> chosen = {},
              const std::string& policyNo = "")
    {
        chooser = GuaranteeInsuredViewController::create(
            {.canEdit = canEdit, .insuranceType = single, .selectArray = std::move(chosen), .policyNo = policyNo});
        chooser->setDelegate(recorder);
        push(chooser);
        // Only an editable chooser with a signed-in user loads saved persons. Otherwise there is
        // nothing to wait for.
        if (canEdit && AccountManager::loginStatus()) {
            ASSERT_TRUE(waitFor([&] { return !chooser->isLoadingAnimating(); }));
            settle();
        }
    }
    // The listed persons from the top down.
    std::shared_ptr<InsuranceTableViewCell> row(long index) const
    {
        const auto rows = onScreen<InsuranceTableViewCell>();
        // An index past the last row gives null instead of reading beyond the list.
        return index < static_cast<long>(rows.size()) ? rows[static_cast<size_t>(index)] : nullptr;
    }
    bool rowShows(long index, const std::string& text) const
    {
        return findIn<UIView>(row(index), [&](UIView& v) { return showsOwnText(v, text); }) != nullptr;
    }
    // A row's button by its picture: its tick ("guarantee_addInsurance_unselect", ticked
    // "guarantee_addInsurance_select"), "guarantee_addInsurance_edit" or "guarantee_addInsurance_del".
    std::shared_ptr<UIButton> rowButton(long index, const std::string& picture) const
    {
        return findIn<UIButton>(row(index), [&](UIButton& b) { return showsPicture(b, picture); });
    }
    std::shared_ptr<UIButton> tick(long index) const
    {
        // The picture changes with the state, so both are tried. Null means that the row has no
        // tick at all, as in a view-only list.
        auto unticked = rowButton(index, "guarantee_addInsurance_unselect");
        return unticked ? unticked : rowButton(index, "guarantee_addInsurance_select");
    }
    bool ticked(long index) const { return rowButton(index, "guarantee_addInsurance_select") != nullptr; }
    std::vector<std::string> listedIds() const
    {
        std::vector<std::string> ids;
        // A person without an id appears as "?", so it cannot pass for an expected one.
        for (const auto& listed : chooser->dataArray())
            ids.push_back(listed->ID.value_or("?"));
        return ids;
    }
    // The title names the button to tap, not the alert. The message is checked first, to be sure
    // that this is the deletion's question.
    void confirmAlert(const std::string& title)
    {
        auto alert = std::dynamic_pointer_cast<UIAlertController>(navigation->presentedViewController());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), "是否确认删除被保险人信息？");
        ASSERT_TRUE(tap(button(title)));
        advance(0.5);
    }

    std::shared_ptr<ChoiceRecorder> recorder = std::make_shared<ChoiceRecorder>();
    std::shared_ptr<GuaranteeInsuredViewController> chooser;
};

TEST_F(InsuredChooserTest, SavedPersonsCarryTheOrdersChoicesAndPersonsNoLongerSavedFollow)
{
    signIn("1", "1");
    // Person 302 is also saved on the server, under another name, while 999 is not saved there.
    // The two cover both ways in which a choice can meet the saved list.
    auto edited = person("302", "张小雨改", true);
    auto gone = person("999", "赵六", true);
    open(true, false, {edited, gone});
    EXPECT_EQ(lastCallTo("getAcciInsuredList")["userid"], "1");
    // The saved persons keep their order, and the choice that is no longer saved goes to the end.
    EXPECT_EQ(listedIds(), (std::vector<std::string>{"301", "302", "303", "999"}));
    EXPECT_FALSE(chooser->dataArray()[0]->isShow);
    EXPECT_TRUE(chooser->dataArray()[1]->isShow);
    EXPECT_EQ(chooser->dataArray()[1]->name, "张小雨改") << "the order's details win over the saved ones";
    EXPECT_EQ(chooser->dataArray()[3], gone) << "the order's own object, with its tick";
    EXPECT_EQ(chooser->title(), "添加被保险人");
    EXPECT_FALSE(label("您还没有添加常用信息"));
    EXPECT_TRUE(button("全选"));

    // Rows: name, certificate titled by its type, the beneficiary.
    EXPECT_TRUE(rowShows(1, "张小雨改"));
    EXPECT_TRUE(ticked(1));
    EXPECT_TRUE(rowShows(0, "身份证号 : "));
    EXPECT_TRUE(rowShows(2, "护照 : "));
    EXPECT_TRUE(rowShows(2, "法定"));
    // The list holds this very object, so changing it here and reloading is enough to retitle row
    // 3.
    gone->docType = "11";
    find<UITableView>()->reloadData();
    EXPECT_TRUE(rowShows(3, "港澳通行证 : "));
}

TEST_F(InsuredChooserTest, SingleChoiceKeepsAtMostOneTickAndConfirmHandsBackTheTicked)
{
    signIn("1", "1");
    open(true, true);
    EXPECT_FALSE(button("全选")) << "no select-all in single choice";
    // The second tick must take away the first: after rows 0 and 2 are tapped, only row 2 is
    // ticked.
    ASSERT_TRUE(tap(tick(0)));
    ASSERT_TRUE(tap(tick(2)));
    EXPECT_FALSE(chooser->dataArray()[0]->isShow);
    EXPECT_TRUE(chooser->dataArray()[2]->isShow);
    ASSERT_TRUE(tap(tick(2)));
    EXPECT_FALSE(chooser->dataArray()[2]->isShow) << "tapping the ticked person leaves nobody ticked";

    // With nobody ticked the confirmation is refused: the chooser stays open and the delegate
    // hears nothing.
    ASSERT_TRUE(tap("确定"));
    settle();
    EXPECT_TRUE(showsText("请选择被保险人"));
    EXPECT_EQ(top(), chooser);
    EXPECT_TRUE(recorder->answers.empty());
    // Lets time pass, so the refusal's text is out of the way before the next taps.
    advance(2.5);

    ASSERT_TRUE(tap(tick(1)));
    ASSERT_TRUE(tap("确定"));
    finishAnimations();
    ASSERT_EQ(recorder->answers.size(), 1u);
    ASSERT_EQ(recorder->answers[0].size(), 1u);
    EXPECT_EQ(recorder->answers[0][0]->ID, "302");
    EXPECT_EQ(top(), root);
}

TEST_F(InsuredChooserTest, SelectAllHandsBackEveryPersonInListOrder)
{
    signIn("1", "1");
    open(true, false);
    // Ticks all three saved persons at once; the answer follows the list's order.
    ASSERT_TRUE(tap("全选"));
    ASSERT_TRUE(tap("确定"));
    finishAnimations();
    ASSERT_EQ(recorder->answers.size(), 1u);
    std::vector<std::string> ids;
    for (const auto& chosen : recorder->answers[0])
        ids.push_back(chosen->ID.value_or(""));
    EXPECT_EQ(ids, (std::vector<std::string>{"301", "302", "303"}));
}

TEST_F(InsuredChooserTest, AnAddedPersonIsSavedAndComesFirstUnticked)
{
    signIn("1", "1");
    open(true, false);
    ASSERT_TRUE(tap(imageButton("guarantee_addInsurance")));
    finishAnimations();
    auto form = std::dynamic_pointer_cast<GuaranteeAddInsuredViewController>(top());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), "新增被保险人");
    retype("被保险人姓名", "刘洋");
    // Digits 7 to 14, 19880202, fill in the birth date, so the test does not type it.
    retype("证件号码", "110101198802024324");
    EXPECT_EQ(rowText("出生日期"), "1988-02-02");
    ASSERT_TRUE(tap("确定"));
    // The form closes only after the save, so the chooser's return to the top marks the server's
    // answer.
    ASSERT_TRUE(waitFor([&] { return top() == chooser; }));
    finishAnimations();
    EXPECT_TRUE(showsText("添加成功"));
    // Three saved persons and the new one. It comes first and unticked: adding somebody does not
    // choose them for the order.
    ASSERT_EQ(chooser->dataArray().size(), 4u);
    EXPECT_EQ(chooser->dataArray()[0]->name, "刘洋");
    EXPECT_FALSE(chooser->dataArray()[0]->isShow);

    // The same person answered again (same id) leaves the list as it is.
    chooser->reloadInsuredArrayWithModel(*chooser->dataArray()[0], false);
    // An addition is recognised by its id, so a repeated answer does not list the person twice.
    EXPECT_EQ(chooser->dataArray().size(), 4u);
}

TEST_F(InsuredChooserTest, AnEditReachesTheListedPersonOnlyOnceTheServerSavedIt)
{
    signIn("1", "1");
    // The policy number is given to the chooser here and must come out again in the update request
    // below.
    open(true, false, {}, "TRXS010001");
    // Holds the listed object itself, so the checks below see whether the edit was written to it,
    // and when.
    auto listed = chooser->dataArray()[0];
    ASSERT_TRUE(tap(rowButton(0, "guarantee_addInsurance_edit")));
    finishAnimations();
    auto form = std::dynamic_pointer_cast<GuaranteeAddInsuredViewController>(top());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), "修改被保险人");
    EXPECT_EQ(rowText("被保险人姓名"), "张伟");
    EXPECT_EQ(rowText("证件类型"), "二代身份证");
    retype("被保险人姓名", "张大伟");

    answerWith(R"({"resultCode":"1","resultMsg":"服务器繁忙"})");
    ASSERT_TRUE(tap("确定"));
    // The refusal leaves the form open, so the test waits for the saving to end and not for a
    // change of screen.
    ASSERT_TRUE(waitFor([&] { return !form->isSaving(); }));
    settle();
    EXPECT_TRUE(showsText("服务器繁忙"));
    EXPECT_EQ(top(), form);
    EXPECT_EQ(rowText("被保险人姓名"), "张大伟") << "what was typed stays";
    EXPECT_EQ(listed->name, "张伟") << "the listed person is unchanged by a refused edit";

    // Ends the prepared refusal, so the second tap sends the text still in the form to the
    // sandbox.
    backToSandbox();
    advance(2.5);
    ASSERT_TRUE(tap("确定"));
    ASSERT_TRUE(waitFor([&] { return top() == chooser; }));
    finishAnimations();
    EXPECT_TRUE(showsText("修改成功"));
    // The object taken before the edit has the new name: the listed person is updated in place,
    // not replaced.
    EXPECT_EQ(listed->name, "张大伟");
    const auto sent = lastCallTo("updatePolicyUser");
    EXPECT_EQ(sent["policyUserId"], "301");
    EXPECT_EQ(sent["policyNo"], "TRXS010001");
    EXPECT_EQ(sent["phoneNo"], "");
}

TEST_F(InsuredChooserTest, DeletionRemovesThePersonTappedEvenWhenTheListChangedMeanwhile)
{
    signIn("1", "1");
    open(true, false);
    // Cancelling comes first, to show that the question alone deletes nobody.
    ASSERT_TRUE(tap(rowButton(1, "guarantee_addInsurance_del")));
    confirmAlert("取消");
    EXPECT_EQ(listedIds().size(), 3u);

    ASSERT_TRUE(tap(rowButton(1, "guarantee_addInsurance_del")));
    confirmAlert("确定");
    // An addition lands at the top before the deletion's answer: the rows move down by one.
    auto added = person("777", "新人", false);
    // The list is now 777, 301, 302, 303. Removing by the tapped position, 1, would take 301, so
    // the answer has to find its person by id.
    chooser->reloadInsuredArrayWithModel(*added, false);
    // The request must have gone out before its reply can be let in, and only the reply removes
    // the row.
    ASSERT_TRUE(waitForCall("deleteAcciInsured"));
    letRepliesArrive();
    // Compares the whole request, so an additional field would fail as well.
    EXPECT_EQ(lastCallTo("deleteAcciInsured"),
              (nlohmann::json{{"userid", "1"}, {"acciInsuredid", "302"}, {"type", "0"}}));
    EXPECT_EQ(listedIds(), (std::vector<std::string>{"777", "301", "303"}));
}

TEST_F(InsuredChooserTest, DeletingTheLastPersonShowsTheEmptyLabelAndHidesTheBar)
{
    // This user has a single saved person, so one deletion empties the list.
    signIn("2", "1");
    open(true, false);
    ASSERT_EQ(listedIds(), (std::vector<std::string>{"311"}));
    ASSERT_TRUE(tap(rowButton(0, "guarantee_addInsurance_del")));
    confirmAlert("确定");
    ASSERT_TRUE(waitFor([&] { return chooser->dataArray().empty(); }));
    // The data is empty before the screen is compared, so the views get time to follow.
    settle();
    EXPECT_TRUE(label("您还没有添加常用信息"));
    EXPECT_FALSE(button("确定"));
    EXPECT_FALSE(button("全选"));
}

TEST_F(InsuredChooserTest, AFailedListShowsWhyAndTheEmptyList)
{
    signIn("1", "1");
    // Prepared before the chooser opens, because opening it sends the list request.
    answerWith(R"({"resultCode":"1","resultMsg":"查询失败"})");
    open(true, false);
    EXPECT_TRUE(showsText("查询失败"));
    EXPECT_TRUE(label("您还没有添加常用信息"));
    EXPECT_FALSE(button("确定"));
}

TEST_F(InsuredChooserTest, ViewOnlyListsTheOrdersPersonsWithoutControls)
{
    signIn("1", "1");
    // A view-only chooser shows just the persons it is given, unticked ones included, and asks the
    // server for nothing.
    open(false, false, {person("301", "张伟", false), person("302", "张小雨", false)});
    EXPECT_TRUE(requestsTo(sandbox->pathForKey("getAcciInsuredList")).empty());
    EXPECT_EQ(chooser->title(), "被保险人");
    EXPECT_FALSE(imageButton("guarantee_addInsurance"));
    EXPECT_EQ(listedIds(), (std::vector<std::string>{"301", "302"}));
    // The row must exist first, or the missing buttons below would prove nothing.
    ASSERT_TRUE(row(0));
    EXPECT_FALSE(tick(0));
    EXPECT_FALSE(rowButton(0, "guarantee_addInsurance_edit"));
    EXPECT_FALSE(rowButton(0, "guarantee_addInsurance_del"));
    EXPECT_FALSE(button("确定"));
    // No bar with a button: the list reaches from under the navigation bar to the bottom of the screen.
    const UIView& list = *find<UITableView>();
    // The list and the bar are compared by their place on the screen; the bottom edge may differ
    // by the small slack.
    EXPECT_TRUE(ViewRelations::isBelow(list, *chooser->navigationController()->navigationBar()));
    EXPECT_NEAR(CGRectGetMaxY(ViewRelations::onScreen(list)), CGRectGetMaxY(window->bounds()), ViewRelations::kSlack);
}

} // namespace
