/*
 * Makes a control whose label and image view both start at its full bounds; create() adds the
 * image last, so it is drawn over the label.
 */
#include "ui/QORCustomButton.h"

#include "UIImageView.h"
#include "UILabel.h"

std::shared_ptr<QORCustomButton> QORCustomButton::create(CGRect frame)
{
    auto button = std::make_shared<QORCustomButton>(frame);
    button->addSubview(button->m_titleLabel);
    button->addSubview(button->m_imageView);
    return button;
}

QORCustomButton::QORCustomButton(CGRect frame)
    : UIControl(frame), m_titleLabel(UILabel::create(bounds())), m_imageView(UIImageView::create(bounds()))
{
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
}
