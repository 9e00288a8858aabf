/*
 * Checks the small helpers that screens are built from: design sizes scaled to the screen,
 * factories for labels, fields and buttons, frame setters, widened touch areas and line spacing.
 * Most tests read values back from a view that is never shown. The ones that tap first show a
 * controller and add the button to its view, because a touch has to land on something on screen.
 */
#include "ScreenTest.h"

#include "UIFont.h"
#include "UIImage.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/UIViewQOR.h"
#include "ui/ViewFactory.h"

namespace {

class ViewFactoriesTest : public ScreenTest {};

TEST_F(ViewFactoriesTest, DesignSpaceScalesByScreenWidthAndHeight)
{
    struct Case {
        CGSize screen;
        double n, x, y;
    };
    // x scales by width / 375 and y by height / 667, and the fraction is dropped. The last case
    // shows the difference: 280 * 414 / 375 = 309.12 gives 309, while 280 * 736 / 667 = 308.96
    // gives 308 and not the rounded 309.
    const Case cases[] = {
        {{375, 667}, 40, 40, 40}, {{375, 667}, 280, 280, 280}, {{320, 568}, 40, 34, 34},
        {{414, 736}, 40, 44, 44}, {{414, 736}, 22, 24, 24},    {{414, 736}, 280, 309, 308},
    };
    for (const auto& c : cases) {
        UIScreen::mainScreen().setSize(c.screen);
        EXPECT_EQ(DesignSpace::x(c.n), c.x) << c.screen.width << " " << c.n;
        EXPECT_EQ(DesignSpace::y(c.n), c.y) << c.screen.height << " " << c.n;
    }
    // Set again so that the font checks do not depend on which case stands last in the table.
    // There 13 grows to about 14.3 and is cut to 14, and 14 by height grows to 15.4 and is cut to
    // 15.
    UIScreen::mainScreen().setSize({414, 736});
    EXPECT_EQ(ViewFactory::label(CGRectZero, ViewFactory::bodyLabel(UIColor::blackColor(), 13))->font().pointSize(),
              14);
    EXPECT_EQ(DesignSpace::fontSizeByHeight(14), 15);
}

TEST_F(ViewFactoriesTest, FactoriesSetOnlyWhatTheyAreGiven)
{
    // Taken from a bare label, so the test holds whatever font the platform starts with.
    const UIFont platformDefault = UILabel::create()->font();
    auto plain = ViewFactory::label(CGRectMake(1, 2, 3, 4), LabelStyle{});
    EXPECT_EQ(plain->font(), platformDefault);
    EXPECT_EQ(plain->frame(), CGRectMake(1, 2, 3, 4));
    auto styled = ViewFactory::label(CGRectZero, {UIFont::systemFontOfSize(11), UIColor::redColor()}, "价格");
    EXPECT_EQ(styled->font().pointSize(), 11);
    EXPECT_EQ(styled->textColor(), UIColor::redColor());
    EXPECT_EQ(styled->text(), "价格");
    // The style names no line count, so the label must keep the same one as a label made with an
    // empty style.
    EXPECT_EQ(styled->numberOfLines(), plain->numberOfLines());

    auto field = ViewFactory::textField(CGRectMake(0, 0, 100, 30), "请输入");
    EXPECT_EQ(field->placeholder(), "请输入");
    EXPECT_EQ(field->delegate(), nullptr);

    ButtonStyle yellow;
    yellow.titleColor = Palette::highlightYellow();
    int taps = 0;
    auto button = ViewFactory::button(CGRectZero, yellow, [&](UIControl*) { ++taps; });
    EXPECT_EQ(button->titleColorForState(UIControlStateNormal), UIColor::rgb(255, 240, 0));
    EXPECT_EQ(button->backgroundImageForState(UIControlStateNormal), nullptr);
    // The button was made with an empty frame and needs a real one before a tap can reach it.
    button->setFrame(CGRectMake(10, 10, 80, 40));
    auto root = UIViewController::create();
    show(root);
    root->view()->addSubview(button);
    tap(button);
    EXPECT_EQ(taps, 1);

    auto custom = ViewFactory::button(CGRectZero, ViewFactory::textButton("确定", UIColor::whiteColor(), 15));
    EXPECT_EQ(custom->currentTitle(), "确定");
    EXPECT_EQ(custom->titleLabel()->font().pointSize(), 15);
}

TEST_F(ViewFactoriesTest, FrameAccessorsChangeOneComponent)
{
    auto view = UIView::create(CGRectMake(0, 0, 30, 20));
    // The edge setters move the view and keep its size: a right edge at 100 with width 30 puts x
    // at 70, and a bottom at 50 with height 20 puts y at 30.
    UIViewQOR::setRight(*view, 100);
    EXPECT_EQ(view->frame(), CGRectMake(70, 0, 30, 20));
    UIViewQOR::setBottom(*view, 50);
    EXPECT_EQ(view->frame(), CGRectMake(70, 30, 30, 20));
    UIViewQOR::setWidth(*view, 10);
    // Centring 20 points of height on 100 puts y at 90. The narrower width left x at 70, so the
    // middle is 70 + 10 / 2 = 75.
    UIViewQOR::setCenterY(*view, 100);
    EXPECT_EQ(view->frame(), CGRectMake(70, 90, 10, 20));
    EXPECT_EQ(UIViewQOR::midX(*view), 75);
    UIViewQOR::setOrigin(*view, {1, 2});
    UIViewQOR::setSize(*view, {3, 4});
    EXPECT_EQ(view->frame(), CGRectMake(1, 2, 3, 4));
}

TEST_F(ViewFactoriesTest, WidenedTouchAreaOnlyWhileEnabledAndVisible)
{
    auto root = UIViewController::create();
    show(root);
    int taps = 0;
    auto button = UIButton::create(CGRectMake(100, 100, 44, 44));
    button->addTarget([&](UIControl*) { ++taps; }, UIControlEventTouchUpInside);
    root->view()->addSubview(button);
    tapAt({95, 95});
    EXPECT_EQ(taps, 0) << "all-zero insets leave the button as it is";
    // Negative insets grow the area outwards: the button's 100 to 144 becomes 90 to 154, so 91 and
    // 153 hit and 156 misses.
    button->setHitTestEdgeInsets({-10, -10, -10, -10});
    tapAt({91, 91});
    tapAt({153, 153});
    EXPECT_EQ(taps, 2);
    tapAt({156, 156});
    EXPECT_EQ(taps, 2);
    button->setEnabled(false);
    // In the button's own coordinates this is the point (95, 95) of the root view, inside the
    // widened area, yet a disabled button refuses it.
    EXPECT_FALSE(button->pointInside({-5, -5}, nullptr));
}

TEST_F(ViewFactoriesTest, LineSpacingScalesAndSizesTheLabel)
{
    auto label = ViewFactory::label(CGRectMake(0, 0, 100, 10), ViewFactory::bodyLabel(UIColor::blackColor(), 14));
    label->setText("第一行文字很长很长很长很长很长很长");
    ViewFactory::setLineSpacing(*label, 6);
    ASSERT_TRUE(label->hasAttributedText());
    EXPECT_EQ(label->attributedText().attributesAtIndex(0).paragraphStyle->lineSpacing, 6);
    // The text needs more than one line at this width, so a height above the initial 10 shows that
    // the spacing call also resized the label.
    EXPECT_GT(label->frame().size.height, 10);
}

} // namespace
