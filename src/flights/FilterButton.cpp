/*
 * Builds a button with an icon above a centred caption and lets its owner swap both. It has to be
 * made through create(): the constructor alone leaves the icon and label null, and show() uses
 * them unchecked.
 */
#include "flights/FilterButton.h"

#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;

std::shared_ptr<FilterButton> FilterButton::create(CGRect frame)
{
    auto button = std::make_shared<FilterButton>(frame);
    button->layoutAllSubVIews();
    return button;
}

FilterButton::FilterButton(CGRect frame) : UIButton(UIButtonType::Custom, frame) {}

void FilterButton::layoutAllSubVIews()
{
    m_filterIcon = UIImageView::create(CGRectMake(x(37), 7, x(22), x(22)));
    // Keeps the icon from taking the touch, so a tap on it counts as a tap on the button.
    m_filterIcon->setUserInteractionEnabled(false);
    addSubview(m_filterIcon);
    m_filterLabel =
        ViewFactory::label(CGRectMake(0, 31, x(94), 14),
                           LabelStyle{ViewFactory::font(12), Palette::textSecondary(), NSTextAlignment::Center, 1});
    m_filterLabel->setUserInteractionEnabled(false);
    addSubview(m_filterLabel);
}

// `chosen` changes just the caption's colour; the caller picks the matching icon, and `isSelect`
// is left as it was.
void FilterButton::show(const std::string& iconName, const std::string& caption, bool chosen)
{
    m_filterIcon->setImage(UIImage::imageNamed(iconName));
    m_filterLabel->setText(caption);
    m_filterLabel->setTextColor(chosen ? Palette::themeBlue() : Palette::textSecondary());
}
