/*
 * Makes the card holder under shared ownership and hands its frame on to UIView.
 */
#include "catalogue/GuaranteeInfoView.h"

#include "catalogue/InsuranceImageView.h"

std::shared_ptr<GuaranteeInfoView> GuaranteeInfoView::create(CGRect frame)
{
    return std::make_shared<GuaranteeInfoView>(frame);
}

GuaranteeInfoView::GuaranteeInfoView(CGRect frame) : UIView(frame) {}
