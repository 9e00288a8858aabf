#include "ScreenTest.h"

#include "UIAlertController.h"
#include "UIScrollView.h"

namespace {

// The caret, scrolling a long text under it, which keys reach a text input, and the wheel.
class CaretAndKeysTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        screen = UIViewController::create();
        field = UITextField::create(CGRectMake(20, 100, 120, 30));
        screen->view()->addSubview(field);
        show(screen);
    }

    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UITextField> field;
};

TEST_F(CaretAndKeysTest, TheCaretFollowsTheTextAndALongTextScrollsToKeepItInTheField)
{
    tap(field);
    const CGRect empty = field->caretRect();
    EXPECT_NEAR(empty.origin.x, 0, 0.5);
    EXPECT_GT(empty.size.height, 10);

    type(field, "abc");
    const CGRect short_ = field->caretRect();
    EXPECT_GT(short_.origin.x, 10);
    EXPECT_EQ(field->textScrollOffset(), 0);

    // Far longer than the 120 points: the text scrolls left, the caret stays at the right edge.
    type(field, "北京上海广州深圳杭州南京成都重庆");
    const CGRect end = field->caretRect();
    EXPECT_GT(field->textScrollOffset(), 100);
    EXPECT_LE(CGRectGetMaxX(end), 120.01);
    EXPECT_GT(end.origin.x, 100);

    // The caret moved to the start: the text scrolls back so that it shows there.
    field->setSelectedRange({1, 0});
    const CGRect start = field->caretRect();
    EXPECT_GE(start.origin.x, 0);
    EXPECT_LT(start.origin.x, 20);
    EXPECT_LT(field->textScrollOffset(), 15);

    // Editing ends: the text shows from its start.
    field->resignFirstResponder();
    EXPECT_EQ(field->textScrollOffset(), 0);
    EXPECT_EQ(field->caretRect(), CGRectZero);
}

TEST_F(CaretAndKeysTest, TheCaretBlinksOnTheClockAndStaysSolidWhileTyping)
{
    tap(field);
    type(field, "上海");
    EXPECT_TRUE(field->isCaretVisible());
    advance(0.6);
    EXPECT_FALSE(field->isCaretVisible());
    advance(0.5);
    EXPECT_TRUE(field->isCaretVisible());
    advance(0.2);
    type(field, "市");
    EXPECT_TRUE(field->isCaretVisible());
}

TEST_F(CaretAndKeysTest, ATextViewScrollsToKeepTheCaretsLineInside)
{
    auto notes = UITextView::create(CGRectMake(20, 200, 200, 80));
    screen->view()->addSubview(notes);
    tap(notes);
    type(notes, "第一行\n第二行\n第三行\n第四行\n第五行\n第六行\n第七行");
    const CGRect caret = notes->caretRect();
    EXPECT_GT(notes->textScrollOffset(), 20);
    EXPECT_LE(CGRectGetMaxY(caret), 80 - notes->textContainerInset().bottom + 0.01);
    EXPECT_GE(caret.origin.y, 0);
    notes->setSelectedRange({0, 0});
    EXPECT_EQ(notes->textScrollOffset(), 0);
    EXPECT_NEAR(notes->caretRect().origin.y, notes->textContainerInset().top, 1);
}

TEST_F(CaretAndKeysTest, KeysNeverReachAFieldBehindAnAlertOrAPresentedScreen)
{
    tap(field);
    EXPECT_TRUE(UITouchSimulator::typeOnKeyboard("ab"));
    EXPECT_EQ(field->text(), "ab");

    auto alert = UIAlertController::alertControllerWithTitle("提示", "", UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle("好", UIAlertActionStyle::Default, nullptr));
    screen->presentViewController(alert, false);
    settle();
    EXPECT_FALSE(UITouchSimulator::typeOnKeyboard("cd"));
    EXPECT_FALSE(UITouchSimulator::pressKey(UITouchSimulator::Key::Backspace));
    EXPECT_FALSE(UITouchSimulator::pressKey(UITouchSimulator::Key::Return));
    EXPECT_EQ(field->text(), "ab");
    tap("好");

    // Once the alert has gone, the field takes the keys again.
    EXPECT_TRUE(UITouchSimulator::typeOnKeyboard("e"));
    EXPECT_EQ(field->text(), "abe");

    auto old = UIAlertView::create("提示", "", {}, "好", {});
    old->show();
    settle();
    EXPECT_FALSE(UITouchSimulator::typeOnKeyboard("x"));
    old->dismissWithClickedButtonIndex(0, false);

    auto covering = UIViewController::create();
    auto own = UITextField::create(CGRectMake(20, 100, 200, 30));
    covering->view()->addSubview(own);
    screen->presentViewController(covering, false);
    settle();
    EXPECT_FALSE(UITouchSimulator::typeOnKeyboard("x"));
    tap(own);
    EXPECT_TRUE(UITouchSimulator::typeOnKeyboard("北京"));
    EXPECT_EQ(own->text(), "北京");
    EXPECT_EQ(field->text(), "abe");

    // Escape puts the keyboard away.
    EXPECT_TRUE(UITouchSimulator::pressKey(UITouchSimulator::Key::Escape));
    EXPECT_FALSE(own->isFirstResponder());
    EXPECT_FALSE(UITouchSimulator::pressKey(UITouchSimulator::Key::Return));
}

TEST_F(CaretAndKeysTest, TheWheelScrollsTheScrollViewUnderThePointerWithinItsContent)
{
    auto outer = UIScrollView::create(CGRectMake(0, 300, 375, 300));
    outer->setContentSize(CGSizeMake(375, 1000));
    auto inner = UIScrollView::create(CGRectMake(0, 0, 375, 100));
    inner->setContentSize(CGSizeMake(375, 150));
    outer->addSubview(inner);
    screen->view()->addSubview(outer);
    settle();

    // Over the inner list: it scrolls until its end, then the outer one takes the wheel.
    EXPECT_EQ(UITouchSimulator::scrollWheel(*window, {100, 350}, {0, 40}), inner);
    EXPECT_EQ(inner->contentOffset().y, 40);
    UITouchSimulator::scrollWheel(*window, {100, 350}, {0, 40});
    EXPECT_EQ(inner->contentOffset().y, 50);
    EXPECT_EQ(UITouchSimulator::scrollWheel(*window, {100, 350}, {0, 40}), outer);
    EXPECT_EQ(outer->contentOffset().y, 40);
    // Upwards past the start stops at the start.
    UITouchSimulator::scrollWheel(*window, {100, 550}, {0, -400});
    EXPECT_EQ(outer->contentOffset().y, 0);
    // Nothing under the pointer scrolls.
    EXPECT_EQ(UITouchSimulator::scrollWheel(*window, {100, 50}, {0, 40}), nullptr);
}

} // namespace
