/*
 * Shows each form of the alert in the window, closes it by tap, key or timeout, and checks which
 * index the answer block received. The alerts are created and shown without keeping a pointer, so
 * the tests find them again in the view tree, and finding none means the alert has closed. Answers
 * add up in the fixture over a whole test, which makes an unwanted extra answer visible in the
 * final comparison.
 */
#include "ScreenTest.h"
#include "ViewRelations.h"

#include "ui/RQAlertView.h"

#include <vector>

namespace {

class RQAlertViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        show(UIViewController::create());
    }
    // Returns null once no alert is in the view tree, which the tests use as the sign that it has
    // closed.
    std::shared_ptr<RQAlertView> shownAlert() { return find<RQAlertView>(); }
    // The block captures the fixture, so several alerts in one test can share the same list of
    // answers.
    std::function<void(long)> record()
    {
        return [this](long index) { answers.push_back(index); };
    }

    std::vector<long> answers;
};

// With two buttons, the left one answers 0 and the right one 1. The texts are passed as content,
// title, left button, right button.
TEST_F(RQAlertViewTest, ContentAlertAnswersItsButtonsAndCloses)
{
    RQAlertView::create()->showAlertViewWithContent("发现新版本，是否更新？", "版本更新", "取消", "更新", false,
                                                    record());
    auto alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->superview(), window.get());
    EXPECT_TRUE(showsText("版本更新"));
    // The two buttons share the card's bottom row half and half, under the text, a hairline apart.
    auto cancel = button("取消");
    auto update = button("更新");
    // Stops the test here if a button is missing, because both are dereferenced below.
    ASSERT_TRUE(cancel && update);
    // Both buttons are children of the card, so their frames are in its coordinates and can be
    // compared directly with 0 and the card's width.
    const UIView& card = *cancel->superview();
    EXPECT_TRUE(ViewRelations::centredHorizontally(card, *window));
    EXPECT_TRUE(ViewRelations::isBelow(*cancel, *label("发现新版本，是否更新？")));
    EXPECT_TRUE(ViewRelations::centredVertically(*cancel, *update));
    EXPECT_TRUE(ViewRelations::isLeftOf(*cancel, *update));
    EXPECT_NEAR(cancel->frame().origin.x, 0, 0.5) << "starts at the card's left edge";
    EXPECT_NEAR(CGRectGetMaxX(update->frame()), card.bounds().size.width, 0.5) << "ends at the card's right edge";
    EXPECT_NEAR(cancel->frame().size.width, update->frame().size.width, 1);
    tap("更新");
    EXPECT_EQ(answers, std::vector<long>{1});
    EXPECT_EQ(shownAlert(), nullptr);

    RQAlertView::create()->showAlertViewWithContent("内容", "标题", "取消", "更新", false, record());
    tap("取消");
    EXPECT_EQ(answers, (std::vector<long>{1, 0}));
}

TEST_F(RQAlertViewTest, ASingleButtonIsFullWidthAndAnswersZero)
{
    // Tries the lone button in either position, and it answers 0 both times. The index 1 therefore
    // appears only when two buttons are shown. The pairs deduce to const char* members, which
    // gives both the one type the braced list needs.
    for (auto [cancel, other] : {std::pair{"知道了", ""}, std::pair{"", "知道了"}}) {
        RQAlertView::create()->showAlertViewWithContent("内容", "标题", cancel, other, false, record());
        auto only = button("知道了");
        ASSERT_NE(only, nullptr);
        EXPECT_TRUE(ViewRelations::spansWidth(*only, *only->superview()));
        EXPECT_TRUE(ViewRelations::centredHorizontally(*only, *window));
        tap(only);
    }
    EXPECT_EQ(answers, (std::vector<long>{0, 0}));
}

TEST_F(RQAlertViewTest, WithoutButtonsATapAnywhereClosesWithoutAnswer)
{
    RQAlertView::create()->showAlertViewWithContent("内容", "标题", "", "", false, record());
    // Each tap gets an alert of its own, as the first tap already closes the one it lands on.
    tapAt({187, 333}); // the card
    EXPECT_EQ(shownAlert(), nullptr);
    RQAlertView::create()->showAlertViewWithContent("内容", "标题", "", "", false, record());
    tapAt({10, 10}); // the veil
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_TRUE(answers.empty());
}

TEST_F(RQAlertViewTest, AutoHideClosesAfterOneSecondWithoutAnswer)
{
    RQAlertView::create()->showAlertViewWithContent("已提交", "提示", "", "", true, record());
    // Stops just short of the second and then reaches it exactly, so the test fails for a delay
    // that is shorter or longer.
    advance(0.9);
    EXPECT_NE(shownAlert(), nullptr);
    advance(0.1);
    EXPECT_EQ(shownAlert(), nullptr);

    // Answered before the second: the later auto-hide changes nothing.
    RQAlertView::create()->showAlertViewWithContent("已提交", "提示", "好", "", true, record());
    tap("好");
    // This alert does not hide itself. If it vanished within the second, the timer of the one
    // already answered would have closed it.
    RQAlertView::create()->showAlertViewWithContent("第二个", "提示", "好", "", false, record());
    advance(1.0);
    EXPECT_TRUE(showsText("第二个"));
    EXPECT_EQ(answers, std::vector<long>{0});
}

TEST_F(RQAlertViewTest, NilBlockStillCloses)
{
    // Calling an empty std::function throws std::bad_function_call, so the alert has to check the
    // block before answering and still close.
    RQAlertView::create()->showAlertViewWithContent("内容", "标题", "取消", "确定", false, nullptr);
    tap("确定");
    EXPECT_EQ(shownAlert(), nullptr);
}

// A single ticked statement is enough to block the healthy answer, and unticking it makes the
// answer available again. The alert stays open through the refused tap, so the later taps act on
// the same views.
TEST_F(RQAlertViewTest, QuestionnaireTicksGreyTheHealthyAnswer)
{
    RQAlertView::create()->showAlertHealthtoldClickBtn(record());
    auto alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    // The statements' ticks from the top down; the second one.
    auto ticks = findAll<UIButton>([](UIButton& b) { return showsPicture(b, "guarantee_healthNoSel"); });
    ASSERT_EQ(ticks.size(), 3u);
    auto tick2 = ticks[1];
    tap(tick2);
    EXPECT_TRUE(showsPicture(*tick2, "guarantee_healthSel"));
    auto healthy = button("健康");
    ASSERT_NE(healthy, nullptr);
    EXPECT_EQ(healthy->backgroundColor(), UIColor::rgb(119, 119, 119));
    tap("健康");
    EXPECT_TRUE(answers.empty()) << "a greyed 健康 takes no touches";
    EXPECT_NE(shownAlert(), nullptr);
    tap(tick2);
    EXPECT_EQ(healthy->backgroundColor(), UIColor::rgb(50, 169, 225));
    tap("健康");
    EXPECT_EQ(answers, std::vector<long>{1});

    RQAlertView::create()->showAlertHealthtoldClickBtn(record());
    // This button answers 0, the healthy one 1.
    tap("有过/现在有");
    EXPECT_EQ(answers, (std::vector<long>{1, 0}));
}

TEST_F(RQAlertViewTest, QuestionnaireCloseButtonGivesNoAnswer)
{
    RQAlertView::create()->showAlertHealthtoldClickBtn(record());
    // The close button is looked up by its picture and a tag of zero instead of by a title.
    auto close = find<UIButton>([](UIButton& b) { return b.currentImage() && b.tag() == 0; });
    ASSERT_NE(close, nullptr);
    tap(close);
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_TRUE(answers.empty());
}

TEST_F(RQAlertViewTest, BottomSheetAnswersTheFirstFiveRowsOnly)
{
    const std::vector<std::string> titles = {"一", "二", "三", "四", "五", "六", "七"};
    // A new sheet is shown for each title because any row closes it. The sixth and seventh rows
    // close it as well but send nothing, so seven taps leave only the answers 0 to 4.
    for (const auto& title : titles) {
        RQAlertView::create()->showBottomAlertViewWithTitles(titles, record());
        tap(title);
        EXPECT_EQ(shownAlert(), nullptr) << title;
    }
    RQAlertView::create()->showBottomAlertViewWithTitles(titles, record());
    // Cancel adds no answer here, unlike the left button of the content alert.
    tap("取消");
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(answers, (std::vector<long>{0, 1, 2, 3, 4}));
}

} // namespace

namespace {

// Escape closes each form of the alert the way its own cancel does.
TEST_F(RQAlertViewTest, EscapeAnswersTheCancelOrOnlyButtonAndClosesTheRestWithoutAnswer)
{
    // The key press must report that it was handled, and settling then lets the alert leave the
    // view tree before the next one is shown.
    const auto escape = [this] {
        EXPECT_TRUE(UITouchSimulator::pressKey(UITouchSimulator::Key::Escape));
        settle();
    };
    RQAlertView::create()->showAlertViewWithContent("内容", "标题", "取消", "更新", false, record());
    escape();
    // The only button sits in the second position here, and Escape still answers 0, just as a tap
    // on it would.
    RQAlertView::create()->showAlertViewWithContent("内容", "标题", "", "知道了", false, record());
    escape();
    EXPECT_EQ(answers, (std::vector<long>{0, 0}));
    EXPECT_EQ(shownAlert(), nullptr);

    RQAlertView::create()->showAlertViewWithContent("内容", "标题", "", "", false, record());
    escape();
    RQAlertView::create()->showAlertHealthtoldClickBtn(record());
    escape();
    RQAlertView::create()->showBottomAlertViewWithTitles({"拍照", "从相册选择"}, record());
    escape();
    // The count still stands at the two answers from above, so none of the three later alerts sent
    // anything.
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_FALSE(UITouchSimulator::pressKey(UITouchSimulator::Key::Escape)) << "nothing left to close";
}

} // namespace
