/*
 * Drives a button and text inputs through UITouchSimulator, then checks the tap counts, text,
 * focus, delegate calls and notifications that result. The fixture puts a counting button into the
 * key window, and the typing tests place their inputs lower down, clear of it. Typed text is
 * offered to the field's delegate before it enters the field and is announced afterwards, while
 * text set in code is not announced. The input mode is set through static calls and not on a
 * field, so the test that changes it resets it.
 */
#include "ControllerTestSupport.h"

#include "NSNotificationCenter.h"
#include "UIButton.h"
#include "UITextField.h"
#include "UITextInputMode.h"
#include "UITextView.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class TouchTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        window->makeKeyAndVisible();
        button = UIButton::create(CGRectMake(100, 100, 120, 44));
        button->addTarget([this](UIControl*) { ++taps; }, UIControlEventTouchUpInside);
        window->addSubview(button);
    }

    std::shared_ptr<UIButton> button;
    // Adds up over a whole test, so each expectation states the total so far.
    int taps = 0;
};

TEST_F(TouchTest, ATapThroughTheWindowFiresTouchUpInsideOnce)
{
    EXPECT_TRUE(UITouchSimulator::tap(button));
    EXPECT_EQ(taps, 1);
    // The view returned is the one the touch hit: the button covers x 100-220 and y 100-144, and
    // the point (10, 10) below falls through to the window.
    EXPECT_EQ(UITouchSimulator::tapAt(*window, {110, 110}), button);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(UITouchSimulator::tapAt(*window, {10, 10}), window);
    EXPECT_EQ(taps, 2);

    // Dragged off before lifting: no tap.
    UITouchSimulator::drag(*window, {150, 120}, {300, 400}, 3);
    // The finger lifts at y 400, far below the button's lower edge at 144.
    EXPECT_EQ(taps, 2);
    EXPECT_FALSE(UITouchSimulator::isTouching());
}

TEST_F(TouchTest, DisabledCoveredHiddenAndDetachedButtonsIgnoreTaps)
{
    // The result of a tap says whether the touch reached the view, not whether the view acted on
    // it, so the counter is checked separately.
    button->setEnabled(false);
    EXPECT_TRUE(UITouchSimulator::tap(button)) << "the touch lands on it";
    EXPECT_EQ(taps, 0) << "but a disabled button does nothing";
    button->setEnabled(true);

    // Added after the button, the cover lies above it and takes the touch across the whole width
    // down to y 300.
    auto cover = UIView::create(CGRectMake(0, 0, 375, 300));
    window->addSubview(cover);
    EXPECT_FALSE(UITouchSimulator::tap(button));
    EXPECT_EQ(taps, 0);
    cover->setUserInteractionEnabled(false);
    EXPECT_TRUE(UITouchSimulator::tap(button)) << "a view that takes no touches lets them through";
    EXPECT_EQ(taps, 1);

    button->setHidden(true);
    EXPECT_FALSE(UITouchSimulator::tap(button));
    button->setHidden(false);
    button->removeFromSuperview();
    EXPECT_FALSE(UITouchSimulator::tap(button));
    EXPECT_EQ(taps, 1);
}

// Refuses digits and counts what it is told.
class DigitRefuser : public UITextFieldDelegate {
public:
    bool textFieldShouldBeginEditing(UITextField*) override { return allowEditing; }
    bool shouldChangeCharactersInRange(UITextField*, NSRange, const std::string& replacement) override
    {
        asked.push_back(replacement);
        // An empty replacement is a deletion and is allowed. The cast matters because isdigit is
        // undefined for negative values, which bytes of Chinese text can be where char is signed.
        return replacement.empty() || !std::isdigit(static_cast<unsigned char>(replacement[0]));
    }
    bool textFieldShouldReturn(UITextField*) override
    {
        ++returns;
        return true;
    }
    bool allowEditing = true;
    // Refused text is recorded too, since the entry is added before the decision.
    std::vector<std::string> asked;
    int returns = 0;
};

TEST_F(TouchTest, TypingGoesThroughTheDelegateAndOnlyTypedTextIsAnnounced)
{
    auto field = UITextField::create(CGRectMake(20, 200, 300, 30));
    window->addSubview(field);
    auto delegate = std::make_shared<DigitRefuser>();
    field->setDelegate(delegate);
    int changes = 0;
    auto observation = NotificationObservation(NSNotificationCenter::defaultCenter().addObserverForName(
        UITextFieldTextDidChangeNotification, field.get(), [&](const NSNotification&) { ++changes; }));

    field->setText("set in code");
    EXPECT_EQ(changes, 0);
    // Empties the field so that the text checked below consists of typed characters alone.
    field->setText("");

    // The text goes in one character at a time: three questions to the delegate, two changes.
    EXPECT_TRUE(UITouchSimulator::typeText(field, "a1b"));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "ab");
    EXPECT_THAT(delegate->asked, ElementsAre("a", "1", "b"));
    EXPECT_EQ(changes, 2) << "the refused digit changed nothing";

    UITouchSimulator::deleteBackward(field);
    EXPECT_EQ(field->text(), "a");
    UITouchSimulator::pressReturn(field);
    EXPECT_EQ(delegate->returns, 1);

    // A field that refuses to begin editing takes no typing.
    field->resignFirstResponder();
    delegate->allowEditing = false;
    EXPECT_FALSE(UITouchSimulator::typeText(field, "zz"));
    EXPECT_EQ(field->text(), "a");
}

TEST_F(TouchTest, ComposingShowsMarkedTextUntilItIsCommitted)
{
    auto field = UITextField::create(CGRectMake(20, 200, 300, 30));
    window->addSubview(field);
    UITouchSimulator::typeText(field, "去");
    EXPECT_TRUE(UITouchSimulator::compose(field, "bei"));
    EXPECT_TRUE(field->hasMarkedText());
    EXPECT_EQ(field->text(), "去bei");
    // A new composition replaces the marked text and leaves the committed text before it alone, so
    // the letters do not pile up.
    UITouchSimulator::compose(field, "beijing");
    UITouchSimulator::commit(field, "北京");
    EXPECT_FALSE(field->hasMarkedText());
    EXPECT_EQ(field->text(), "去北京");

    UITouchSimulator::compose(field, "ok");
    // Without a replacement, committing keeps the marked text as it stands.
    UITouchSimulator::commit(field);
    EXPECT_EQ(field->text(), "去北京ok");
}

TEST_F(TouchTest, TheInputModeTellsAnOpenPinyinCompositionFromPlainTyping)
{
    // A field that cuts typed text to three characters, but leaves an open pinyin composition alone.
    auto field = UITextField::create(CGRectMake(20, 200, 300, 30));
    window->addSubview(field);
    int cuts = 0;
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(
        UITextFieldTextDidChangeNotification, field.get(), [&](const NSNotification&) {
            const bool chinese = UITextInputMode::currentInputMode().primaryLanguage() == "zh-Hans";
            // Cutting now would shorten the pinyin before it has become characters, so the check
            // waits for the commit.
            if (chinese && field->hasMarkedText())
                return;
            std::vector<size_t> starts; // byte offset of each character (one UTF-16 unit each here)
            // Bytes of the form 10xxxxxx continue a character and are skipped. Four Chinese
            // characters of three bytes each start at 0, 3, 6 and 9, so cutting at starts[3] keeps
            // nine bytes, three whole characters.
            for (size_t i = 0; i < field->text().size(); ++i)
                if ((static_cast<unsigned char>(field->text()[i]) & 0xC0) != 0x80)
                    starts.push_back(i);
            if (starts.size() > 3) {
                // Setting the text in code posts no change, so the handler does not call itself.
                field->setText(field->text().substr(0, starts[3]));
                ++cuts;
            }
        });

    EXPECT_EQ(UITextInputMode::currentInputMode().primaryLanguage(), "en-US");
    UITextInputMode::setCurrentPrimaryLanguage("zh-Hans");
    UITouchSimulator::compose(field, "beijingshi");
    EXPECT_EQ(field->text(), "beijingshi") << "not cut while the composition is open";
    EXPECT_EQ(cuts, 0);
    // The commit ends the marked text, so the handler now goes on and cuts four characters to
    // three.
    UITouchSimulator::commit(field, "北京市区");
    EXPECT_EQ(field->text(), "北京市");
    EXPECT_EQ(cuts, 1);

    field->setText("");
    UITextInputMode::setCurrentPrimaryLanguage("en-US");
    // The composition is open again, but the language is no longer Chinese, so seven letters are
    // cut to three at once.
    UITouchSimulator::compose(field, "beijing");
    EXPECT_EQ(field->text(), "bei") << "other keyboards cut at once";
    EXPECT_EQ(cuts, 2);

    // Puts the shared mode back for later tests; the observer goes too, because its closure refers
    // to locals of this test.
    UITextInputMode::reset();
    NSNotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(TouchTest, ATapFocusesATextFieldAndTheShellTypesIntoTheFirstResponder)
{
    auto field = UITextField::create(CGRectMake(20, 200, 300, 30));
    auto notes = UITextView::create(CGRectMake(20, 300, 300, 100));
    window->addSubview(field);
    window->addSubview(notes);
    EXPECT_EQ(UITouchSimulator::firstResponderInput(), nullptr);
    EXPECT_TRUE(UITouchSimulator::tap(field));
    EXPECT_EQ(UITouchSimulator::firstResponderInput(), field);
    // Typing into the text view moves the focus from the field, and the line break becomes part of
    // the text.
    EXPECT_TRUE(UITouchSimulator::typeText(notes, "第一行\n第二行"));
    EXPECT_EQ(UITouchSimulator::firstResponderInput(), notes);
    EXPECT_EQ(notes->text(), "第一行\n第二行");
}

} // namespace
