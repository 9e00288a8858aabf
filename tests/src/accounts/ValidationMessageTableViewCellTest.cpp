/*
 * Drives a verification-code table cell in a real window: a person's tap on its button starts a
 * sixty-second countdown and sends a code request to the sandbox, and ending the editing of its
 * field reports the typed code to a delegate. The tests that need a session sign in first, then
 * place the cell, then set its `emailOrPhone`, because a tap without a number or without a
 * signed-in user must do nothing. Requests are counted and read back from the sandbox, and the
 * countdown is followed by advancing the test's time.
 */
#include "LoginScreenTest.h"
#include "ViewRelations.h"

#include "UITouchSimulator.h"
#include "accounts/LoginCore.h"
#include "accounts/ValidationButton.h"
#include "accounts/ValidationMessageTableViewCell.h"
#include "ui/DesignSpace.h"

#include <string>

namespace {

// Keeps the reported codes in order, so a test can tell one report of the whole code from several
// partial ones.
struct CodeListener : ValidationMessageTableViewCellDelegate {
    void validationMessageTableViewCell(ValidationMessageTableViewCell*, const std::string& code) override
    {
        codes.push_back(code);
    }
    std::vector<std::string> codes;
};

class ValidationMessageTableViewCellTest : public LoginScreenTest {
protected:
    void place()
    {
        root = UIViewController::create();
        show(root);
        cell = ValidationMessageTableViewCell::create(UITableViewCellStyle::Default, "code");
        cell->setFrame(CGRectMake(0, 100, DesignSpace::screenWidth(), 50));
        root->view()->addSubview(cell);
        settle();
        // Found by its title, so this has to run before a tap replaces the title with the
        // countdown. The tests then use the pointer kept here.
        code = std::dynamic_pointer_cast<ValidationButton>(button("获取验证码"));
        ASSERT_TRUE(code);
    }
    void signIn(bool company)
    {
        bool done = false;
        // Set by a refused sign-in as well, since the reply is not looked at; the loginStatus
        // check below is what proves success.
        auto finished = [&](const Expected<Done>&) { done = true; };
        if (company)
            LoginCore::loginAppWithEmail("company@travonix.test", "abc12345", finished);
        else
            LoginCore::loginAppWithAccount("13800138001", "abc12345", UserRole::PersonalTraveller, finished);
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_TRUE(AccountManager::loginStatus());
    }
    // The cell's code button, found by its title when the cell is placed.
    const std::shared_ptr<ValidationButton>& codeButton() const { return code; }
    size_t codeRequests() const { return requestsTo("/user/getCheckCode").size(); }

    std::shared_ptr<ValidationMessageTableViewCell> cell;
    std::shared_ptr<ValidationButton> code;
};

TEST_F(ValidationMessageTableViewCellTest, CountsDownFromSixtyWithoutFiringAtTheTap)
{
    signIn(false);
    place();
    EXPECT_TRUE(label("验证码"));
    EXPECT_EQ(codeButton()->currentTitle(), "获取验证码");

    // Without a number the tap does nothing.
    tap(codeButton());
    EXPECT_FALSE(cell->isCountingDown());
    // Gives a request sent by mistake the time to reach the sandbox, without which a count of zero
    // would prove nothing.
    letRepliesArrive();
    EXPECT_EQ(codeRequests(), 0u);

    cell->emailOrPhone = "13800138001";
    tap(codeButton());
    // Checked before any time passes: the countdown starts with the tap itself, not with the
    // server's reply, and the first second is not yet taken off.
    EXPECT_FALSE(codeButton()->isEnabled());
    EXPECT_EQ(codeButton()->currentTitle(), "60s后重新获取");
    EXPECT_EQ(codeButton()->backgroundColor(), UIColor::grayColor());
    settle();
    // The longer countdown title shows whole, and the button keeps as far from the right edge as the
    // caption keeps from the left.
    const CGRect row = ViewRelations::onScreen(*cell);
    EXPECT_TRUE(ViewRelations::fitsText(*codeButton()->titleLabel()));
    // The gap right of the button is compared with the gap left of the caption, both in screen
    // coordinates and within kSlack.
    EXPECT_NEAR(CGRectGetMaxX(row) - CGRectGetMaxX(ViewRelations::onScreen(*codeButton())),
                ViewRelations::onScreen(*cell->nameLabel()).origin.x - row.origin.x, ViewRelations::kSlack);
    ASSERT_TRUE(waitFor([&] { return codeRequests() == 1; }));
    const auto sent = lastParameters("/user/getCheckCode");
    EXPECT_EQ(sent["phone"], "13800138001");
    EXPECT_EQ(sent["type"], "2");
    EXPECT_EQ(sent["role"], "1");
    // A personal traveller sends an empty id; the company test expects the user's id here.
    EXPECT_EQ(sent["eid"], "");

    advance(1);
    EXPECT_EQ(codeButton()->currentTitle(), "59s后重新获取");
    // After 1 second the title says 59, after 1 + 58 = 59 seconds it says 1, and the sixtieth
    // second enables the button again without showing a zero.
    advance(58);
    EXPECT_EQ(codeButton()->currentTitle(), "1s后重新获取");
    EXPECT_FALSE(codeButton()->isEnabled());
    advance(1);
    EXPECT_TRUE(codeButton()->isEnabled());
    EXPECT_EQ(codeButton()->currentTitle(), "获取验证码");
    EXPECT_EQ(codeButton()->backgroundColor(), UIColor::rgb(21, 156, 235));
}

TEST_F(ValidationMessageTableViewCellTest, CompanyRequestCarriesItsIdAndAFailedRequestKeepsCounting)
{
    signIn(true);
    place();
    cell->emailOrPhone = "13700009999"; // no such account: the server refuses
    tap(codeButton());
    ASSERT_TRUE(waitFor([&] { return codeRequests() == 1; }));
    const auto sent = lastParameters("/user/getCheckCode");
    EXPECT_EQ(sent["role"], "3");
    // The "?" makes a missing user id fail the comparison, and the next line rules out two empty
    // ids that would agree.
    EXPECT_EQ(sent["eid"], AccountManager::signedInUser()->userId.value_or("?"));
    EXPECT_NE(sent["eid"], "");
    letRepliesArrive();
    // The refusal has arrived by now, yet the countdown goes on from 60: a failed request does not
    // give the button back early.
    EXPECT_TRUE(cell->isCountingDown());
    EXPECT_EQ(cell->timeAccount(), 60.0);
}

TEST_F(ValidationMessageTableViewCellTest, PressingNeverHighlightsAndEndingEditingTellsTheCode)
{
    signIn(false);
    place();
    const CGRect frame = codeButton()->convertRectToView(codeButton()->bounds(), nullptr);
    // The finger stays down while the highlight is checked, then the touch is cancelled rather
    // than lifted, so the press does not end as a tap.
    UITouchSimulator::touchDown(*window, {CGRectGetMidX(frame), CGRectGetMidY(frame)});
    EXPECT_FALSE(codeButton()->isHighlighted());
    UITouchSimulator::touchCancel();

    auto listener = std::make_shared<CodeListener>();
    cell->delegate = listener;
    auto input = findIn<UITextField>(cell);
    ASSERT_TRUE(input);
    tapAndType(input, "123456");
    input->resignFirstResponder();
    settle();
    // One entry with all six digits: the delegate hears of the code when the field gives up the
    // focus, not at each character.
    EXPECT_EQ(listener->codes, (std::vector<std::string>{"123456"}));
}

TEST_F(ValidationMessageTableViewCellTest, WithoutASignedInUserNothingIsSent)
{
    place();
    cell->emailOrPhone = "13800138001";
    tap(codeButton());
    // The number is set this time, so the missing session alone keeps the countdown from starting.
    EXPECT_FALSE(cell->isCountingDown());
    letRepliesArrive();
    EXPECT_EQ(codeRequests(), 0u);
}

} // namespace
