// Where touches and keys land when views overlap: a text field under a screen's tap, a button
// drawing outside its bounds, a scroller under a frame's swipe, Escape over alerts and screens.
#include "ScreenTest.h"

#include "UIAlertAction.h"
#include "UIAlertController.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScrollView.h"
#include "UISwipeGestureRecognizer.h"
#include "UITableView.h"
#include "UITapGestureRecognizer.h"
#include "UITextField.h"
#include "UITouchSimulator.h"
#include "UIWindow.h"

namespace {

// Lays a page over the whole key window. The recognisers that compete for a touch sit on the page,
// and the views under test are placed inside it, so a touch on them is within reach of both.
class TouchReachTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        window->makeKeyAndVisible();
        page = UIView::create(window->bounds());
        window->addSubview(page);
    }

    // The page swipes to its neighbours as a tab frame does.
    void addPageSwipes()
    {
        // One recogniser for each direction, both adding to the same counter, so the count does
        // not tell which way the page was swiped.
        for (auto direction : {UISwipeGestureRecognizerDirectionLeft, UISwipeGestureRecognizerDirectionRight}) {
            auto swipe = UISwipeGestureRecognizer::create([this](UIGestureRecognizer*) { ++pageSwipes; });
            swipe->setDirection(direction);
            page->addGestureRecognizer(swipe);
        }
    }

    std::shared_ptr<UIView> page;
    // Stays unchanged when a view inside the page has taken the drag for itself.
    int pageSwipes = 0;
};

TEST_F(TouchReachTest, ATextFieldTakesFocusUnderAScreensEndEditingTap)
{
    int endEditingTaps = 0;
    // The recogniser belongs to an ancestor of the field, so without a rule in the field's favour
    // a tap on the field would end the editing it had just begun.
    page->addGestureRecognizer(UITapGestureRecognizer::create([&](UIGestureRecognizer*) {
        ++endEditingTaps;
        page->endEditing(true);
    }));
    // The field lies one level deeper than the page, at x 135-375 and y 100-150 in the window.
    auto row = UIView::create(CGRectMake(0, 100, 375, 50));
    page->addSubview(row);
    auto field = UITextField::create(CGRectMake(135, 0, 240, 50));
    row->addSubview(field);

    tap(field);
    ASSERT_TRUE(field->isEditing()) << "the field shows its caret";
    // No field is named here, so the text arrives only if the tap really gave the field focus.
    EXPECT_TRUE(UITouchSimulator::typeOnKeyboard("CA1234"));
    EXPECT_EQ(field->text(), "CA1234");
    EXPECT_EQ(endEditingTaps, 0);

    // This point is below the row and lands on the page itself. It also proves that the recogniser
    // works, which gives the count of zero above its meaning.
    tapAt(CGPointMake(50, 400));
    EXPECT_EQ(endEditingTaps, 1) << "a tap beside the field still ends editing";
    EXPECT_FALSE(field->isEditing());
}

TEST_F(TouchReachTest, AButtonAnswersWhereverItDraws)
{
    struct Case {
        const char* what;
        // In the order top, left, bottom, right. Opposite values on the left and right move the
        // image without resizing it.
        UIEdgeInsets imageInsets;
        bool withLabel;
        bool clips;
        CGPoint point; // in the window
        bool answers;
    };
    // The button is at x 16-40, y 100-140; its 10-point image is centred unless moved (24 points
    // to the left it is drawn at x -1-9, to the right at x 47-57).
    const Case cases[] = {
        {"inside", UIEdgeInsetsZero, false, false, {30, 120}, true},
        {"image moved left", {0, -24, 0, 24}, false, false, {4, 120}, true},
        {"image moved right", {0, 24, 0, -24}, false, false, {52, 120}, true},
        {"between image and bounds", {0, -24, 0, 24}, false, false, {12, 120}, false},
        {"label beside it", UIEdgeInsetsZero, true, false, {60, 120}, true},
        {"label clipped away", UIEdgeInsetsZero, true, true, {60, 120}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own bar, removed at the end, so that no earlier button catches the
        // tap. The bar contains every point tried, so a point outside the button is still inside
        // the button's parent.
        auto bar = UIView::create(CGRectMake(0, 0, 375, 200));
        page->addSubview(bar);
        int taps = 0;
        auto button = UIButton::create(CGRectMake(16, 100, 24, 40));
        button->setImage(UIImage::imageWithColor(UIColor::redColor(), CGSizeMake(10, 10)), UIControlStateNormal);
        button->setImageEdgeInsets(c.imageInsets);
        button->setClipsToBounds(c.clips);
        // The label covers x 28-68 in the window, past the button's right edge at 40. The tap at
        // 60 therefore meets the label's overhang, which clipping cuts away.
        if (c.withLabel) {
            auto label = UILabel::create(CGRectMake(12, 0, 40, 40));
            label->setText("返回");
            // The label takes no touches itself, so the tap has to be answered by the button.
            label->setUserInteractionEnabled(false);
            button->addSubview(label);
        }
        button->addTarget([&](UIControl*) { ++taps; }, UIControlEventTouchUpInside);
        bar->addSubview(button);
        tapAt(c.point);
        EXPECT_EQ(taps, c.answers ? 1 : 0);
        bar->removeFromSuperview();
    }
}

TEST_F(TouchReachTest, AScrollerUnderTheFingerTakesTheSwipeBeforeTheFrame)
{
    addPageSwipes();
    // Three pages of 375 points, with the first one showing.
    auto banner = UIScrollView::create(CGRectMake(0, 100, 375, 150));
    banner->setPagingEnabled(true);
    banner->setContentSize(CGSizeMake(375 * 3, 150));
    page->addSubview(banner);

    // The finger travels 240 points to the left, more than half a page, so the banner should come
    // to rest on the second page, at offset 375.
    drag(CGPointMake(300, 170), CGPointMake(60, 170));
    // Lets the paging come to rest before the offset is read.
    advance(1);
    EXPECT_EQ(banner->contentOffset().x, 375) << "the banner pages";
    EXPECT_EQ(pageSwipes, 0);

    // At y 500 the drag starts below the banner, which ends at 250, so the page's recogniser is
    // free to count it.
    drag(CGPointMake(300, 500), CGPointMake(60, 500));
    EXPECT_EQ(pageSwipes, 1) << "beside the banner the frame swipes";

    // A scroller that cannot move sideways leaves the sideways swipe to the frame.
    auto list = UIScrollView::create(CGRectMake(0, 300, 375, 150));
    // The content is as wide as the list but four times as high: it can scroll up and down, not
    // sideways.
    list->setContentSize(CGSizeMake(375, 600));
    page->addSubview(list);
    drag(CGPointMake(300, 370), CGPointMake(60, 370));
    EXPECT_EQ(pageSwipes, 2);
}

// Supplies two rows that accept deletion but are never removed, which is enough to bring up the
// delete confirmation.
class DeletableRows : public UITableViewDataSource {
public:
    std::vector<std::string> rows{"张三", "李四"};
    long numberOfRowsInSection(UITableView*, long) override { return static_cast<long>(rows.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* table, const NSIndexPath& path) override
    {
        // The identifier must be registered with the table first. A reused cell may hold another
        // row's text, so the text is set on each call.
        auto cell = table->dequeueReusableCellWithIdentifier("row", path);
        cell->textLabel()->setText(rows[static_cast<size_t>(path.row())]);
        return cell;
    }
    // Stands in for UIKit's check that the commit method exists, on which swipe to delete depends.
    bool respondsToCommitEditingStyle() const override { return true; }
    // Does nothing because the test stops at the confirmation and never confirms.
    void commitEditingStyle(UITableView*, UITableViewCellEditingStyle, const NSIndexPath&) override {}
};

TEST_F(TouchReachTest, ARowsSwipeToDeleteWinsOverTheFramesSwipe)
{
    addPageSwipes();
    auto rows = std::make_shared<DeletableRows>();
    auto table = UITableView::create(CGRectMake(0, 64, 375, 400), UITableViewStyle::Plain);
    table->registerClass<UITableViewCell>("row");
    table->setDataSource(rows);
    page->addSubview(table);
    // Lays out the rows before a finger looks for one.
    window->layoutIfNeeded();

    // The drag runs 22 points below the table's top edge, within the first row.
    drag(CGPointMake(300, 86), CGPointMake(100, 86));
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), NSIndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(pageSwipes, 0);

    // This is also a swipe to the right, for which the page has a recogniser; closing the
    // confirmation has to use it up.
    drag(CGPointMake(100, 86), CGPointMake(300, 86));
    EXPECT_FALSE(table->indexPathForDeleteConfirmation()) << "a swipe back closes it";
    EXPECT_EQ(pageSwipes, 0);
}

} // namespace

namespace {

class EscapeKeyTest : public ScreenTest {};

TEST_F(EscapeKeyTest, EscapeEndsEditingThenClosesTheAlertThenGoesBackOneScreen)
{
    auto first = UIViewController::create();
    auto navigation = UINavigationController::initWithRootViewController(first);
    show(navigation);
    // False means that nothing took the key: no editing, no alert, and a single screen on the
    // stack.
    EXPECT_FALSE(UITouchSimulator::pressKey(UITouchSimulator::Key::Escape)) << "nowhere to go back to";

    // Builds three layers for Escape to remove one at a time: a pushed screen, a field being
    // edited on it, and an alert on top.
    auto second = UIViewController::create();
    auto field = UITextField::create(CGRectMake(20, 100, 200, 40));
    second->view()->addSubview(field);
    navigation->pushViewController(second, false);
    settle();
    tap(field);
    ASSERT_TRUE(field->isEditing());

    // Collects the titles of the actions that ran, so a wrong action or a second call would show.
    std::vector<std::string> answers;
    auto alert = UIAlertController::alertControllerWithTitle("提示", "确定离开吗？", UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle("确定", UIAlertActionStyle::Default,
                                                    [&](UIAlertAction*) { answers.push_back("确定"); }));
    // Escape must choose this action by its cancel style, not by position: it is added second.
    alert->addAction(UIAlertAction::actionWithTitle("取消", UIAlertActionStyle::Cancel,
                                                    [&](UIAlertAction*) { answers.push_back("取消"); }));
    second->presentViewController(alert, false);
    settle();

    // The alert goes first although the field was being edited when it appeared; the field's turn
    // comes with the next press.
    EXPECT_TRUE(UITouchSimulator::pressKey(UITouchSimulator::Key::Escape));
    advance(1);
    EXPECT_EQ(answers, std::vector<std::string>{"取消"});
    EXPECT_EQ(second->presentedViewController(), nullptr);
    EXPECT_EQ(navigation->topViewController(), second) << "the alert closed, the screen stays";

    EXPECT_TRUE(UITouchSimulator::pressKey(UITouchSimulator::Key::Escape)) << "first the keyboard goes down";
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(navigation->topViewController(), second);
    // With the alert closed and editing ended, this press reaches the navigation and pops the
    // screen.
    EXPECT_TRUE(UITouchSimulator::pressKey(UITouchSimulator::Key::Escape));
    advance(1);
    EXPECT_EQ(navigation->topViewController(), first);

    // A screen's own back button is what Escape presses.
    auto third = UIViewController::create();
    int backTaps = 0;
    auto back = UIButton::create(CGRectMake(0, 0, 40, 40));
    // The handler counts and does not pop, so the count alone shows that Escape went through the
    // button.
    back->addTarget([&](UIControl*) { ++backTaps; }, UIControlEventTouchUpInside);
    third->navigationItem()->setLeftBarButtonItem(UIBarButtonItem::initWithCustomView(back));
    navigation->pushViewController(third, false);
    settle();
    EXPECT_TRUE(UITouchSimulator::pressKey(UITouchSimulator::Key::Escape));
    EXPECT_EQ(backTaps, 1);
}

} // namespace

namespace {

class EscapeOverSheetTest : public ScreenTest {};

// A sheet (a dimmed view covering the whole window, its choices at the bottom) laid over the
// window or over the screen's own view: Escape closes it the way a tap on the dimmed part does,
// and only the next Escape goes back. A sheet that a tap outside does not close stays, and the
// screen under it stays too.
TEST_F(EscapeOverSheetTest, EscapeClosesTheSheetFirstAsATapOutsideItDoes)
{
    // Chooses the view that holds the sheet, and whether the sheet has a tap recogniser to close
    // it.
    struct Case {
        const char* where;
        bool onWindow;
        bool closesOnTapOutside;
    };
    const Case cases[] = {{"over the window", true, true},
                          {"over the screen's view", false, true},
                          {"a sheet a tap outside leaves open", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto first = UIViewController::create();
        auto second = UIViewController::create();
        auto navigation = UINavigationController::initWithRootViewController(first);
        show(navigation);
        navigation->pushViewController(second, false);
        settle();

        // The cast gives both branches the same pointer type, as the conditional operator needs.
        auto host = c.onWindow ? std::static_pointer_cast<UIView>(window) : second->view();
        // The sheet must cover the window whichever view holds it. If the host began 64 points
        // down the window, the sheet would start at y -64 in it.
        auto sheet = UIView::create(host->convertRectFromView(window->bounds(), window.get()));
        sheet->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
        const CGRect bounds = window->bounds();
        auto choices = UIView::create(CGRectMake(0, bounds.size.height - 80, bounds.size.width, 80));
        sheet->addSubview(choices);
        // The recogniser's closure is held by the sheet it closes; a strong pointer in it would
        // keep the sheet alive through a cycle.
        std::weak_ptr<UIView> weakSheet = sheet;
        int dimmedTaps = 0;
        if (c.closesOnTapOutside)
            sheet->addGestureRecognizer(UITapGestureRecognizer::create([&dimmedTaps, weakSheet](UIGestureRecognizer*) {
                ++dimmedTaps;
                // The locked pointer keeps the sheet alive while it is being removed.
                if (auto open = weakSheet.lock())
                    open->removeFromSuperview();
            }));
        host->addSubview(sheet);
        settle();

        EXPECT_TRUE(UITouchSimulator::pressKey(UITouchSimulator::Key::Escape));
        advance(1);
        EXPECT_EQ(navigation->topViewController(), second) << "the screen under the sheet stays";
        // The local pointer still owns the sheet after its removal, so its superview can be asked
        // for: null once closed.
        EXPECT_EQ(sheet->superview() != nullptr, !c.closesOnTapOutside);
        EXPECT_EQ(dimmedTaps, c.closesOnTapOutside ? 1 : 0);
        // A sheet that stayed open is removed by hand, so that the next Escape can reach the
        // navigation.
        if (!c.closesOnTapOutside)
            sheet->removeFromSuperview();
        EXPECT_TRUE(UITouchSimulator::pressKey(UITouchSimulator::Key::Escape));
        advance(1);
        EXPECT_EQ(navigation->topViewController(), first);
        // Takes this case's screens off the window before the next case shows its own.
        window->setRootViewController(nullptr);
    }
}

} // namespace
