/*
 * Exercises the length-limited text field and the two rows of a form by typing, composing,
 * inserting and tapping, then reads back the text or the frames. The limit is counted in UTF-16
 * units and applied to user input, not to text set in code; during a Chinese composition the cut
 * waits for the commit. Row layouts are checked through relations between frames, after settle has
 * let layout run.
 */
#include "ScreenTest.h"
#include "ViewRelations.h"

#include "TextUtils.h"
#include "UIImageView.h"
#include "UITextInputMode.h"
#include "ui/EditingPassengersInfoView.h"
#include "ui/PYLTextField.h"
#include "ui/PickPassengersInfoView.h"

#include <string>

namespace {

class FormRowsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        root = UIViewController::create();
        show(root);
    }
    // A limit of 0 stands for the field's default of 100. The fields share one frame, so a test
    // that adds several has to remove one before tapping the next.
    std::shared_ptr<PYLTextField> addField(long limit)
    {
        auto field = PYLTextField::create(CGRectMake(10, 100, 300, 40));
        field->setLimitCount(limit);
        root->view()->addSubview(field);
        return field;
    }
    static std::string repeat(const std::string& piece, int times)
    {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    }

    std::shared_ptr<UIViewController> root;
};

TEST_F(FormRowsTest, UnsetLimitIsOneHundred)
{
    auto field = addField(0);
    tapAndType(field, repeat("a", 100));
    EXPECT_EQ(field->text().size(), 100u);
    EXPECT_EQ(field->limitCount(), 100);
    tapAndType(field, "b");
    EXPECT_EQ(field->text(), repeat("a", 100));
}

TEST_F(FormRowsTest, ACutNeverSplitsACharacter)
{
    struct Case {
        const char* typed;
        long limit;
        const char* kept;
    };
    const Case cases[] = {
        {"abc😀", 4, "abc"},              // a surrogate pair straddling the limit goes whole
        {"ab😀c", 4, "ab😀"},              // and stays whole when it fits
        {"a👍🏽", 3, "a"},           // an emoji with its skin tone is one character
        {"a🇨🇳", 4, "a"},                 // a flag is two regional indicators
        {"中文名字测试", 4, "中文名字"}, // Chinese characters are one unit each
    };
    // Counted in units, abc plus an emoji is 3 + 2 = 5; a cut at 4 would halve the pair, so abc
    // stays. The thumb and its skin tone take 2 + 2; after the letter, a limit of 3 has room for
    // the thumb alone, so both go.
    for (const auto& c : cases) {
        auto field = addField(c.limit);
        tapAndType(field, c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.typed;
        field->removeFromSuperview();
    }
}

TEST_F(FormRowsTest, ChineseCompositionIsCutOnlyAfterItIsCommitted)
{
    UITextInputMode::setCurrentPrimaryLanguage("zh-Hans");
    auto field = addField(4);
    // The open composition makes 2 + 11 = 13 units against a limit of 4 and stays; once committed,
    // the text has 5 and loses its last character.
    tapAndType(field, "北京");
    UITouchSimulator::compose(field, "shanghaishi");
    settle();
    EXPECT_TRUE(field->hasMarkedText());
    EXPECT_EQ(field->text(), "北京shanghaishi") << "the open composition is not cut";
    UITouchSimulator::commit(field, "上海市");
    settle();
    EXPECT_EQ(field->text(), "北京上海");
}

TEST_F(FormRowsTest, PasteOverTheLimitIsCutAtOnceWithAnEnglishKeyboard)
{
    auto field = addField(6);
    ASSERT_TRUE(field->becomeFirstResponder());
    // Inserted in one piece and checked without settle: of 11 digits the first 6 remain at once.
    field->insertText("13800138000");
    EXPECT_EQ(field->text(), "138001");
    field->setText("a text set in code is not cut");
    EXPECT_EQ(field->text(), "a text set in code is not cut");
}

TEST_F(FormRowsTest, StyledFieldHasItsIconOnlyWhenNamed)
{
    auto plain =
        PYLTextField::create(CGRectMake(0, 0, 200, 40), 14, UIColor::blackColor(), "手机号", UIColor::grayColor(), "");
    EXPECT_EQ(plain->leftView(), nullptr);
    EXPECT_EQ(plain->font().pointSize(), 14);
    auto withIcon = PYLTextField::create(CGRectMake(0, 0, 200, 40), 14, UIColor::blackColor(), "手机号",
                                         UIColor::grayColor(), "userCenter_rightIcon");
    ASSERT_NE(withIcon->leftView(), nullptr);
    EXPECT_EQ(withIcon->leftViewMode(), UITextFieldViewMode::Always);
    auto icon = std::dynamic_pointer_cast<UIImageView>(withIcon->leftView()->subviews().front());
    ASSERT_NE(icon, nullptr);
    // The icon stands whole on the field's middle line at its left; the typing starts clear of it and
    // keeps most of the field.
    withIcon->layoutIfNeeded();
    EXPECT_TRUE(ViewRelations::isInside(*icon, *withIcon));
    EXPECT_TRUE(ViewRelations::centredVertically(*icon, *withIcon));
    const CGRect typing = withIcon->textRectForBounds(withIcon->bounds());
    // The field is at 0, 0, so the icon's screen coordinates and the field's own can be compared
    // directly.
    EXPECT_GT(typing.origin.x, CGRectGetMaxX(ViewRelations::onScreen(*icon)));
    EXPECT_GT(typing.size.width, withIcon->bounds().size.width / 2);
    // The centre is given in the coordinates of the icon's parent, the left view, hence a y of 10
    // while the field's middle line is at 20.
    EXPECT_EQ(icon->center(), (CGPoint{21.5, 10}));
}

// Keeps the row's address for an identity check and does not own the row.
struct RowTaps : PickPassengersInfoViewDelegate {
    void pickPassengersInfoView(PickPassengersInfoView* row) override { tapped = row; }
    PickPassengersInfoView* tapped = nullptr;
};
// Overrides nothing, which the delegate's default method allows; a tap must then pass without
// effect.
struct SilentRow : PickPassengersInfoViewDelegate {};

TEST_F(FormRowsTest, TappableRowTellsItsDelegateAnywhere)
{
    auto row = PickPassengersInfoView::create(CGRectMake(0, 100, 375, 44));
    root->view()->addSubview(row);
    row->title()->setText("证件类型");
    row->contentLabel()->setText("身份证");
    tap(row); // without a delegate nothing happens
    auto delegate = std::make_shared<RowTaps>();
    row->setDelegate(delegate);
    // The row covers x 0 to 375 and y 100 to 144, so this point lies 5 from its left edge and 4
    // above its bottom.
    tapAt({5, 140});
    EXPECT_EQ(delegate->tapped, row.get());
    auto silent = std::make_shared<SilentRow>();
    row->setDelegate(silent);
    tap(label("身份证"));

    settle();
    // Title, content and arrow stand left to right on the row's middle line, inside it and none over
    // another; the line runs under the whole row.
    const CGRect bounds = row->bounds();
    const CGRect title = row->title()->frame();
    const CGRect content = label("身份证")->frame();
    const CGRect arrow = row->arrowImage()->frame();
    // The frames are in the row's own coordinates, so they compare with its bounds; the middle
    // line of the 44 point row is at 22.
    for (const CGRect& part : {title, content, arrow}) {
        EXPECT_TRUE(CGRectContainsRect(bounds, part));
        EXPECT_DOUBLE_EQ(CGRectGetMidY(part), CGRectGetMidY(bounds));
    }
    EXPECT_LE(CGRectGetMaxX(title), CGRectGetMinX(content));
    EXPECT_LE(CGRectGetMaxX(content), CGRectGetMinX(arrow));
    EXPECT_GT(title.size.width, 0);
    EXPECT_GT(content.size.width, title.size.width) << "the content gets the room";
    const CGRect line = row->line()->frame();
    EXPECT_EQ(CGRectGetMaxY(line), CGRectGetMaxY(bounds));
    EXPECT_EQ(line.size.width, bounds.size.width);
}

TEST_F(FormRowsTest, EditableRowLimitsItsField)
{
    auto row = EditingPassengersInfoView::create(CGRectMake(0, 100, 375, 44));
    root->view()->addSubview(row);
    settle();
    // The field stands on the row's middle line at its right, clear of the edge.
    const CGRect field = find<UITextField>()->frame();
    EXPECT_TRUE(CGRectContainsRect(row->bounds(), field));
    EXPECT_DOUBLE_EQ(CGRectGetMidY(field), CGRectGetMidY(row->bounds()));
    EXPECT_GT(CGRectGetMidX(field), CGRectGetMidX(row->bounds()));
    EXPECT_LT(CGRectGetMaxX(field), CGRectGetMaxX(row->bounds()));
    // Changes the limit on a field already shown; three of the four typed characters stay.
    row->textField()->setLimitCount(3);
    tapAndType(find<UITextField>(), "张三丰啊");
    EXPECT_EQ(find<UITextField>()->text(), "张三丰");
}

} // namespace
