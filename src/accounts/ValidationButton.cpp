/*
 * The empty override drops the highlight call before UIButton sees it, so touches leave the look
 * unchanged.
 */
#include "accounts/ValidationButton.h"

std::shared_ptr<ValidationButton> ValidationButton::create(CGRect frame)
{
    return std::make_shared<ValidationButton>(frame);
}

ValidationButton::ValidationButton(CGRect frame) : UIButton(UIButtonType::Custom, frame) {}

void ValidationButton::setHighlighted(bool) {}
