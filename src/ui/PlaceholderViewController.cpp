/*
 * Shows a title with a caption under it around the middle of the view. viewDidLoad builds both
 * labels and fills the caption through refreshCaption, which asks the virtual caption(). A
 * subclass overrides caption() and calls refreshCaption() when its text should change.
 */
#include "ui/PlaceholderViewController.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIView.h"
#include "ui/Palette.h"

PlaceholderViewController::PlaceholderViewController(std::string screenTitle) : m_screenTitle(std::move(screenTitle))
{
    // Reads the member, because the parameter has already been moved from.
    setTitle(m_screenTitle);
}

void PlaceholderViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    const auto& root = view();
    root->setBackgroundColor(UIColor::whiteColor());
    const CGRect bounds = root->bounds();
    // In a view 600 high the heading runs from 240 to 270 and the caption from 276 to 316.
    auto heading = UILabel::create(CGRectMake(16, bounds.size.height / 2 - 60, bounds.size.width - 32, 30));
    heading->setText(m_screenTitle);
    heading->setTextAlignment(NSTextAlignment::Center);
    heading->setFont(UIFont::boldSystemFontOfSize(20));
    heading->setTextColor(Palette::textMain());
    heading->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin |
                                 UIViewAutoresizingFlexibleBottomMargin);
    root->addSubview(heading);
    m_caption = UILabel::create(CGRectMake(16, bounds.size.height / 2 - 24, bounds.size.width - 32, 40));
    m_caption->setTextAlignment(NSTextAlignment::Center);
    // Zero means no limit on lines, so a longer caption wraps.
    m_caption->setNumberOfLines(0);
    m_caption->setFont(UIFont::systemFontOfSize(14));
    m_caption->setTextColor(Palette::textSecondary());
    m_caption->setAutoresizingMask(heading->autoresizingMask());
    root->addSubview(m_caption);
    refreshCaption();
}

std::string PlaceholderViewController::caption() const
{
    return "正在努力上线中，敬请期待";
}

void PlaceholderViewController::refreshCaption()
{
    // The label does not exist before viewDidLoad; an earlier call does nothing, and viewDidLoad
    // fetches the text itself.
    if (m_caption)
        m_caption->setText(caption());
}
