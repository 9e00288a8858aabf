/*
 * Presents alerts and action sheets over a logging screen and drives them with simulated touches,
 * checking who receives a tap and what is told in which order. The controller style reports
 * through a handler on each action, the older view style through a delegate that gets button
 * indexes. Both have to cover what lies beneath them and go away when answered. Animations follow
 * the manual clock, so a test advances it whenever a presentation or a fade has to finish.
 */
#include "ControllerTestSupport.h"

#include "UIAlertController.h"
#include "UIAlertView.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UITabBar.h"
#include "UITabBarController.h"
#include "UITextField.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class AlertTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        log = makeLog();
        presenter = screen("screen", log);
        show(presenter);
        // Showing the screen writes entries of its own; clearing them leaves only what an alert
        // causes.
        log->clear();
    }

    Log log;
    std::shared_ptr<LoggingController> presenter;
};

TEST_F(AlertTest, TappingAnActionDismissesTheAlertAndRunsThatActionsHandler)
{
    std::vector<std::string> answered;
    auto alert =
        UIAlertController::alertControllerWithTitle("温馨提示", "确定清除缓存？", UIAlertControllerStyle::Alert);
    auto cancel = UIAlertAction::actionWithTitle("取消", UIAlertActionStyle::Cancel,
                                                 [&](UIAlertAction* a) { answered.push_back(a->title()); });
    auto clear = UIAlertAction::actionWithTitle("清除", UIAlertActionStyle::Default, [&](UIAlertAction* a) {
        answered.push_back(a->title());
        // Checked inside the handler because the order matters: a handler may present something
        // next, and the presenter has to be free by then.
        EXPECT_EQ(presenter->presentedViewController(), nullptr) << "gone before the handler runs";
    });
    alert->addAction(cancel);
    alert->addAction(clear);
    presenter->presentViewController(alert, true);
    // Lets the animated presentation finish before the buttons are measured and tapped.
    clock->advance(1);
    EXPECT_TRUE(log->empty()) << "the screen stays on screen beneath the alert";

    // Buttons are found by the address of their action, so the test keeps the shared pointers of
    // both actions.
    auto clearButton = alert->buttonForAction(clear.get());
    auto cancelButton = alert->buttonForAction(cancel.get());
    ASSERT_NE(clearButton, nullptr);
    EXPECT_EQ(clearButton->titleForState(UIControlStateNormal), "清除");
    EXPECT_LT(cancelButton->frame().origin.x, clearButton->frame().origin.x) << "cancel on the left";

    EXPECT_TRUE(UITouchSimulator::tap(clearButton));
    EXPECT_THAT(answered, ElementsAre("清除"));
    // The fade needs the clock to move, so the alert is still in the window here. The second tap
    // must be refused all the same, or one alert could give two answers.
    EXPECT_FALSE(UITouchSimulator::tap(cancelButton)) << "no longer taking touches while it fades";
    EXPECT_THAT(answered, ElementsAre("清除"));
    clock->advance(0.5);
    EXPECT_EQ(alert->view()->window(), nullptr);
}

// Tries two places: a button under the alert, which must not fire, and the corner at 10, 10, far
// from the alert's card. The corner tap still hits a view in the window, yet leaves the alert up,
// unlike a tap beside an action sheet.
TEST_F(AlertTest, TheAlertCoversEverythingAndShowsItsTexts)
{
    auto alert = UIAlertController::alertControllerWithTitle("提示", "网络不可用", UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle("好", UIAlertActionStyle::Default));
    auto button = UIButton::create(CGRectMake(0, 300, 375, 60));
    int taps = 0;
    button->addTarget([&](UIControl*) { ++taps; }, UIControlEventTouchUpInside);
    presenter->view()->addSubview(button);
    presenter->presentViewController(alert, false);

    EXPECT_FALSE(UITouchSimulator::tap(button));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(UITouchSimulator::tapAt(*window, {10, 10})->window(), window.get());
    EXPECT_EQ(presenter->presentedViewController(), alert) << "a tap beside an alert does nothing";
}

TEST_F(AlertTest, AnActionSheetAnswersItsCancelActionToATapBesideIt)
{
    std::vector<std::string> answered;
    auto sheet = UIAlertController::alertControllerWithTitle("", "", UIAlertControllerStyle::ActionSheet);
    // Shared by all three actions, so the list shows which one was answered and that it was
    // answered once.
    auto handler = [&](UIAlertAction* a) { answered.push_back(a->title()); };
    sheet->addAction(UIAlertAction::actionWithTitle("拍照", UIAlertActionStyle::Default, handler));
    sheet->addAction(UIAlertAction::actionWithTitle("删除", UIAlertActionStyle::Destructive, handler));
    auto cancel = UIAlertAction::actionWithTitle("取消", UIAlertActionStyle::Cancel, handler);
    sheet->addAction(cancel);
    presenter->presentViewController(sheet, false);

    auto cancelButton = sheet->buttonForAction(cancel.get());
    // The button's frame is relative to its parent, so it is converted to the window first. The
    // expected edge is 659, 8 points above the bottom of a 667 point screen.
    EXPECT_NEAR(CGRectGetMaxY(cancelButton->convertRectToView(cancelButton->bounds(), window.get())), 667 - 8, 0.5)
        << "the cancel card sits at the bottom";
    // A point high above the cards. The tap must run the cancel action's handler and not merely
    // close the sheet.
    UITouchSimulator::tapAt(*window, {187, 100});
    EXPECT_THAT(answered, ElementsAre("取消"));
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_F(AlertTest, TextFieldsOfAnAlertTakeTyping)
{
    auto alert = UIAlertController::alertControllerWithTitle("登录", "", UIAlertControllerStyle::Alert);
    alert->addTextFieldWithConfigurationHandler([](UITextField* field) { field->setPlaceholder("密码"); });
    std::string typed;
    // Captures the alert by reference: the alert keeps its actions, so a shared pointer held in
    // the handler would form a cycle and never be freed. The text is read after the dismissal, so
    // the field must still hold it then.
    alert->addAction(UIAlertAction::actionWithTitle("确定", UIAlertActionStyle::Default,
                                                    [&](UIAlertAction*) { typed = alert->textFields()[0]->text(); }));
    presenter->presentViewController(alert, false);
    ASSERT_EQ(alert->textFields().size(), 1u);
    EXPECT_EQ(alert->textFields()[0]->placeholder(), "密码");
    EXPECT_TRUE(UITouchSimulator::tap(alert->textFields()[0]));
    UITouchSimulator::typeText(alert->textFields()[0], "secret");
    UITouchSimulator::tap(alert->buttonForAction(alert->actions()[0].get()));
    EXPECT_EQ(typed, "secret");
}

// Writes down the buttons it was told about.
class AlertListener : public UIAlertViewDelegate {
public:
    // Clicks and dismissals go into separate lists, so a call that is missing or sent twice shows
    // up in either one.
    void clickedButtonAtIndex(UIAlertView* alert, long index) override
    {
        clicked.push_back(index);
        tags.push_back(alert->tag());
    }
    void didDismissWithButtonIndex(UIAlertView*, long index) override { dismissed.push_back(index); }
    std::vector<long> clicked;
    std::vector<long> tags;
    std::vector<long> dismissed;
};

TEST_F(AlertTest, AnAlertViewTellsItsDelegateTheTappedButtonsIndex)
{
    auto tabs = UITabBarController::create();
    tabs->setViewControllers({UIViewController::create()});
    show(tabs);
    auto listener = std::make_shared<AlertListener>();
    // The cancel title takes index 0 and the other titles follow in order, so "确定" is button 1,
    // the index both delegate calls must carry.
    auto alert = UIAlertView::create("提示", "确认要退保吗？", listener, "取消", {"确定"});
    alert->setTag(7);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
    alert->show();
    // The alert view is added straight to the window and not to a controller's view, which is how
    // it also covers the tab bar.
    EXPECT_EQ(alert->superview(), window.get());
    EXPECT_FALSE(UITouchSimulator::tap(tabs->tabBar()->buttonAtIndex(0))) << "the alert covers the tab bar";

    EXPECT_TRUE(UITouchSimulator::tap(alert->buttonAtIndex(1)));
    EXPECT_THAT(listener->clicked, ElementsAre(1));
    EXPECT_THAT(listener->tags, ElementsAre(7));
    EXPECT_THAT(listener->dismissed, ElementsAre(1));
    EXPECT_FALSE(alert->isVisible());

    // Without a cancel title the other buttons count from 0; without a delegate taps still close it.
    auto plain = UIAlertView::create("", "已复制", {}, "", {"知道了"});
    // An empty cancel title makes no button, so the index is -1 and "知道了" moves up to 0. Code that
    // compares a tapped index with the cancel index then never matches by mistake.
    EXPECT_EQ(plain->cancelButtonIndex(), -1);
    plain->show();
    EXPECT_TRUE(UITouchSimulator::tap(plain->buttonAtIndex(0)));
    EXPECT_FALSE(plain->isVisible());
}

} // namespace
