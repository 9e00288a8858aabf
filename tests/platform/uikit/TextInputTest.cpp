/*
 * Checks how text fields and text views take typed text, compositions, the return key and focus.
 * Typing passes through a delegate that may refuse it, and accepted changes reach a notification
 * observer and a control event, which the fixture counts. Text set from code skips that path, so
 * tests use it to prepare a state without disturbing the counters. The keyboard and the
 * notification center are shared between tests, so the fixture resets both before it registers its
 * own observer.
 */
#include "ScreenTest.h"

#include "NSNotificationCenter.h"
#include "UIKeyboard.h"
#include "UITextField.h"
#include "UITextView.h"

#include <string>
#include <vector>

namespace {

// Allows at most `limit` UTF-16 units and records what it was asked.
class LimitDelegate : public UITextFieldDelegate {
public:
    explicit LimitDelegate(size_t limit) : limit(limit) {}
    bool shouldChangeCharactersInRange(UITextField* field, NSRange range, const std::string& replacement) override
    {
        asked.push_back({range, replacement});
        // The text before the change, despite the name. The result's length is worked out as old
        // length minus replaced units plus new units: with "1234" and a limit of 4, adding "5"
        // gives 4 - 0 + 1 = 5 and is refused, while deleting one gives 3.
        const std::string next = field->text();
        return UTF16Length(next) - range.length + UTF16Length(replacement) <= limit;
    }
    bool textFieldShouldReturn(UITextField* field) override
    {
        ++returns;
        // Giving up focus ends editing, which also raises the ended count through
        // textFieldDidEndEditing.
        field->resignFirstResponder();
        return false;
    }
    void textFieldDidEndEditing(UITextField*) override { ++ended; }
    // Counts UTF-16 units in valid UTF-8 by looking at the first byte of each character.
    // Continuation bytes (10xxxxxx) add nothing, and a lead byte from 0xF0 up adds 2 for a
    // surrogate pair. "好😀" is 3 + 4 bytes and gives 1 + 2 = 3.
    static size_t UTF16Length(const std::string& s)
    {
        size_t n = 0;
        // The byte has to be unsigned: where plain char is signed, values from 0x80 up are
        // negative and the comparison with 0xF0 would fail.
        for (unsigned char c : s)
            n += (c & 0xC0) != 0x80 ? (c >= 0xF0 ? 2 : 1) : 0;
        return n;
    }
    size_t limit;
    std::vector<std::pair<NSRange, std::string>> asked;
    int returns = 0;
    int ended = 0;
};

class UITextInputTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        UIKeyboard::reset();
        // Has to come before the observer is added below, as it would remove that one too.
        NSNotificationCenter::defaultCenter().removeAllObservers();
        field = UITextField::create(CGRectMake(10, 10, 200, 30));
        changeToken = NSNotificationCenter::defaultCenter().addObserverForName(
            UITextFieldTextDidChangeNotification, field.get(), [this](const NSNotification&) { ++notifications; });
        field->addTarget([this](UIControl*) { ++editingChanged; }, UIControlEventEditingChanged);
    }
    void TearDown() override
    {
        // The observer captures this fixture, so it is removed before the fixture goes away.
        NSNotificationCenter::defaultCenter().removeAllObservers();
        ScreenTest::TearDown();
    }
    std::shared_ptr<UITextField> field;
    NSNotificationCenter::ObserverToken changeToken = 0;
    int notifications = 0;
    int editingChanged = 0;
};

TEST_F(UITextInputTest, TypedTextGoesThroughTheDelegateAndNotifiesCodeChangesDoNot)
{
    auto delegate = std::make_shared<LimitDelegate>(4);
    field->setDelegate(delegate);
    field->setText("12");
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(editingChanged, 0);

    field->insertText("34");
    EXPECT_EQ(field->text(), "1234");
    ASSERT_EQ(delegate->asked.size(), 1u);
    // Setting "12" left the insertion point at the end, so the typed text replaces an empty range
    // at 2.
    EXPECT_EQ(delegate->asked[0].first, NSMakeRange(2, 0));
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(editingChanged, 1);

    field->insertText("5"); // refused
    EXPECT_EQ(field->text(), "1234");
    EXPECT_EQ(notifications, 1);

    field->deleteBackward();
    // The last of the four units is at 3. A deletion asks with the range to be removed and an
    // empty replacement.
    EXPECT_EQ(delegate->asked.back().first, NSMakeRange(3, 1));
    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(notifications, 2);

    field->setText("好😀");
    field->deleteBackward(); // the emoji is two UTF-16 units
    // The first character takes unit 0 and the emoji units 1 and 2. Both go together, as removing
    // one would leave half a surrogate pair.
    EXPECT_EQ(delegate->asked.back().first, NSMakeRange(1, 2));
    EXPECT_EQ(field->text(), "好");
}

TEST_F(UITextInputTest, MarkedTextIsNotCommittedUntilUnmarked)
{
    field->becomeFirstResponder();
    field->setText("我");
    field->setMarkedText("b");
    field->setMarkedText("bei");
    EXPECT_TRUE(field->hasMarkedText());
    // One committed unit precedes the three marked ones. The second composition replaced the first
    // instead of adding to it.
    EXPECT_EQ(field->markedTextRange(), NSMakeRange(1, 3));
    EXPECT_EQ(field->markedText(), "bei");
    EXPECT_EQ(field->text(), "我bei") << "the composition shows in the field";
    // One event for each of the two setMarkedText calls; setText added none.
    EXPECT_EQ(editingChanged, 2);

    field->insertText("北"); // the chosen characters replace the composition
    EXPECT_FALSE(field->hasMarkedText());
    EXPECT_EQ(field->text(), "我北");

    field->setMarkedText("jing");
    // Deleting shortens the composition and leaves the committed text before it alone.
    field->deleteBackward();
    EXPECT_EQ(field->markedText(), "jin");
    // Commits what is marked as it stands, without removing it from the text.
    field->unmarkText();
    EXPECT_FALSE(field->hasMarkedText());
    EXPECT_EQ(field->markedTextRange().length, 0u);
    EXPECT_EQ(field->text(), "我北jin");
}

TEST_F(UITextInputTest, BeginningAndEndingEditingMovesTheKeyboardStandIn)
{
    std::vector<std::string> seen;
    CGRect shownFrame;
    double duration = 0;
    auto& center = NSNotificationCenter::defaultCenter();
    for (const char* name : {UIKeyboardWillShowNotification, UIKeyboardDidShowNotification,
                             UIKeyboardWillHideNotification, UIKeyboardDidHideNotification}) {
        // The name is captured by value because the loop variable changes, while the results go by
        // reference into the test's locals. A null object listens to any sender.
        center.addObserverForName(name, nullptr, [&, name](const NSNotification& n) {
            seen.push_back(name);
            if (std::string(name) == UIKeyboardWillShowNotification) {
                shownFrame = UIKeyboard::frameFromUserInfo(n.userInfo);
                duration = n.userInfo.value(UIKeyboardAnimationDurationUserInfoKey, 0.0);
            }
        });
    }
    auto root = UIView::create(CGRectMake(0, 0, 375, 667));
    window->addSubview(root);
    auto second = UITextField::create(CGRectMake(10, 60, 200, 30));
    root->addSubview(field);
    root->addSubview(second);
    int began = 0;
    field->addTarget([&](UIControl*) { ++began; }, UIControlEventEditingDidBegin);

    // The point lies inside the first field, which covers 10 to 210 across and 10 to 40 down.
    tapAt({20, 20});
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(began, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{UIKeyboardWillShowNotification, UIKeyboardDidShowNotification}));
    // The keyboard is 216 tall and sits at the bottom of the window: 667 - 216 = 451.
    EXPECT_EQ(shownFrame, CGRectMake(0, 451, 375, 216));
    EXPECT_DOUBLE_EQ(duration, 0.25);

    seen.clear();
    tapAt({20, 70}); // to the next field: the keyboard stays up
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_FALSE(field->isEditing());
    // Moving focus announces the keyboard again but posts no hide in between.
    EXPECT_EQ(seen, (std::vector<std::string>{UIKeyboardWillShowNotification, UIKeyboardDidShowNotification}));

    seen.clear();
    // Called on the container, it finds the field being edited among its subviews.
    root->endEditing(true);
    EXPECT_FALSE(second->isFirstResponder());
    EXPECT_EQ(seen, (std::vector<std::string>{UIKeyboardWillHideNotification, UIKeyboardDidHideNotification}));
    EXPECT_FALSE(UIKeyboard::isVisible());
}

TEST_F(UITextInputTest, ReturnKeyAsksTheDelegateAndRemovalEndsEditing)
{
    auto delegate = std::make_shared<LimitDelegate>(100);
    field->setDelegate(delegate);
    auto root = UIView::create(CGRectMake(0, 0, 375, 667));
    window->addSubview(root);
    root->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("ab\n");
    // The newline is not stored; it acts as the return key and goes to textFieldShouldReturn,
    // which gives up focus.
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(delegate->returns, 1);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(delegate->ended, 1);

    ASSERT_TRUE(field->becomeFirstResponder());
    field->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(delegate->ended, 2);
}

TEST_F(UITextInputTest, ClearButtonEmptiesTheFieldAsTyping)
{
    field->setClearButtonMode(UITextFieldViewMode::Always);
    field->setText("abc");
    ASSERT_TRUE(field->isClearButtonVisible());
    auto root = UIView::create(CGRectMake(0, 0, 375, 667));
    window->addSubview(root);
    root->addSubview(field);
    const CGRect clear = field->clearButtonRectForBounds(field->bounds());
    // The rectangle is in the field's coordinates. The root starts at the window's origin and the
    // field at (10, 10), so adding 10 to both gives window coordinates.
    tapAt({10 + CGRectGetMidX(clear), 10 + CGRectGetMidY(clear)});
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(field->isClearButtonVisible());
}

// Refuses digits and counts changes.
class TextViewDelegate : public UITextViewDelegate {
public:
    bool shouldChangeTextInRange(UITextView*, NSRange, const std::string& text) override
    {
        return text.find_first_of("0123456789") == std::string::npos;
    }
    void textViewDidChange(UITextView*) override { ++changes; }
    int changes = 0;
};

TEST_F(UITextInputTest, TextViewTypingHonoursItsDelegate)
{
    auto view = UITextView::create(CGRectMake(0, 0, 200, 100));
    auto delegate = std::make_shared<TextViewDelegate>();
    view->setDelegate(delegate);
    view->setText("意见");
    EXPECT_EQ(delegate->changes, 0);
    // A text view keeps the newline as text, unlike the single-line field.
    view->insertText("很好\n");
    // Refused for its digit, so the text and the change count stay as they were.
    view->insertText("5");
    EXPECT_EQ(view->text(), "意见很好\n");
    EXPECT_EQ(delegate->changes, 1);
    view->setMarkedText("hao");
    EXPECT_TRUE(view->hasMarkedText());
    view->unmarkText();
    EXPECT_EQ(view->text(), "意见很好\nhao");

    view->setEditable(false);
    EXPECT_FALSE(view->becomeFirstResponder());
}

} // namespace
