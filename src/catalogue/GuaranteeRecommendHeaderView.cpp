/*
 * Lays out a section header with a picture and a title on the left and two arrow buttons on the
 * right, placed from measured text sizes. The category button is made first, at the right edge,
 * because the sort button's position is worked out from it. A tap flips the button's selected
 * state and then passes its frame and new state to the delegate, if that is still alive.
 */
#include "catalogue/GuaranteeRecommendHeaderView.h"

#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "WeakSelf.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/QORCustomButton.h"

#include <limits>

namespace {

// The limits are so large that no text wraps, which gives its natural size at font size 14, the
// one used for the labels here.
CGSize measure(const std::string& text)
{
    constexpr double kMax = std::numeric_limits<double>::max();
    return NXText::sizeOfText(text, UIFont::systemFontOfSize(14), CGSizeMake(kMax, kMax));
}

} // namespace

std::shared_ptr<GuaranteeRecommendHeaderView> GuaranteeRecommendHeaderView::create(CGRect frame)
{
    auto view = std::make_shared<GuaranteeRecommendHeaderView>(frame);
    // Runs after make_shared and not in the constructor, because the weak actions it registers
    // need a shared owner, which does not exist during construction.
    view->setupUI();
    return view;
}

GuaranteeRecommendHeaderView::GuaranteeRecommendHeaderView(CGRect frame) : UIView(frame) {}

void GuaranteeRecommendHeaderView::setupUI()
{
    setBackgroundColor(Palette::themeBlue());
    auto picture = UIImageView::create(CGRectMake(10, 20, 15, 20));
    picture->setImage(UIImage::imageNamed("Guarantee_Hot"));
    addSubview(picture);

    const CGSize hot = measure("热门推荐");
    // Starts 5 after the picture, at x = 30, and is centred on the picture's middle at y = 30: a
    // text 18 high starts at 21.
    auto label = UILabel::create(CGRectMake(CGRectGetMaxX(picture->frame()) + 5,
                                            CGRectGetMidY(picture->frame()) - hot.height / 2, hot.width, hot.height));
    label->setTextColor(UIColor::whiteColor());
    label->setFont(UIFont::systemFontOfSize(14));
    label->setText("热门推荐");
    addSubview(label);

    const double W = UIScreen::mainScreen().bounds().size.width;
    const CGSize category = measure("分类");
    // The extra 15 make room for the arrow, which starts 2 after the text and is 12 wide.
    const double categoryWidth = category.width + 15;
    // Ends 10 before the screen's right edge: with W = 375 and a text 28 wide, the button is 43
    // wide and starts at 322.
    m_categoryBtn = buttonWithTitle(
        "分类", CGRectMake(W - 10 - categoryWidth, label->frame().origin.y, categoryWidth, category.height),
        CGRectMake(0, 0, category.width, category.height), &GuaranteeRecommendHeaderView::changeDisplayCategory);
    // Uses the width measured for the heading, as both titles have four Chinese characters.
    const double sortWidth = hot.width + 40;
    m_sortBtn = buttonWithTitle(
        "综合排序",
        CGRectMake(m_categoryBtn->frame().origin.x - 10 - sortWidth, label->frame().origin.y, sortWidth, hot.height),
        CGRectMake(0, 0, hot.width + 30, category.height), &GuaranteeRecommendHeaderView::changeDisplayPriority);
}

std::shared_ptr<QORCustomButton>
GuaranteeRecommendHeaderView::buttonWithTitle(const std::string& title, CGRect frame, CGRect titleLabelFrame,
                                              void (GuaranteeRecommendHeaderView::*action)(UIControl*))
{
    // The frame is in the header's coordinates, while titleLabelFrame is in the button's own.
    auto button = QORCustomButton::create(frame);
    button->titleLabel()->setFrame(titleLabelFrame);
    // Right alignment keeps a shorter title next to the arrow, which does not move when the text
    // changes.
    button->titleLabel()->setTextAlignment(NSTextAlignment::Right);
    button->titleLabel()->setTextColor(UIColor::whiteColor());
    button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    button->titleLabel()->setText(title);
    button->imageView()->setFrame(
        CGRectMake(CGRectGetMaxX(titleLabelFrame) + 2, (frame.size.height - 10) / 2 + 2, 12, 9));
    button->imageView()->setImage(UIImage::imageNamed("WhiteArrow_DirctionDown"));
    button->addTarget(weakAction(this, action), UIControlEventTouchUpInside);
    addSubview(button);
    return button;
}

void GuaranteeRecommendHeaderView::setButtonTitle(QORCustomButton& button, const std::string& title)
{
    // Frames stay as they were at setup, so a new title has to fit the width measured then.
    button.titleLabel()->setText(title);
}

void GuaranteeRecommendHeaderView::changeDisplayPriority(UIControl* sender)
{
    if (!sender)
        return;
    // Flipped before the delegate is told, so it receives the new state; the flip happens without
    // a delegate too.
    sender->setSelected(!sender->isSelected());
    if (auto delegate = m_delegate.lock())
        delegate->changeDisplayPriorityInHeaderView(this, sender->frame(), sender->isSelected());
}

void GuaranteeRecommendHeaderView::changeDisplayCategory(UIControl* sender)
{
    if (!sender)
        return;
    // Leaves the sort button's state alone, so both buttons can be selected at the same time.
    sender->setSelected(!sender->isSelected());
    if (auto delegate = m_delegate.lock())
        delegate->changeDisplayCategoryInHeaderView(this, sender->frame(), sender->isSelected());
}
