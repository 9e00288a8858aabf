/*
 * Shows a product picture with two captions over a dark bottom strip. create builds the view and
 * then its subviews, and the captions exist only after that second step. The picture comes from
 * WebImage, which is given the full server path and a placeholder, while later calls change the
 * captions' text, alignment or frame.
 */
#include "catalogue/InsuranceImageView.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "WebImage.h"
#include "common/NXText.h"
#include "net/NXServerPaths.h"
#include "ui/Palette.h"

std::shared_ptr<InsuranceImageView> InsuranceImageView::create(CGRect frame)
{
    auto view = std::make_shared<InsuranceImageView>(frame);
    view->setupSubviews();
    return view;
}

InsuranceImageView::InsuranceImageView(CGRect frame) : UIImageView(frame) {}

void InsuranceImageView::setupSubviews()
{
    const CGRect own = frame();
    const double w = own.size.width;
    const double h = own.size.height;
    // With a frame of 140 by 120 the strip starts at y 100, and the captions run from x 10 and are
    // 120 wide.
    auto strip = UIView::create(CGRectMake(0, h - 20, w, 20));
    strip->setBackgroundColor(Palette::shadeBlack());
    addSubview(strip);

    auto caption = [&](NSTextAlignment alignment) {
        auto label = UILabel::create(CGRectMake(10, h - 20, w - 20, 20));
        label->setTextColor(UIColor::whiteColor());
        label->setBackgroundColor(UIColor::clearColor());
        label->setFont(UIFont::systemFontOfSize(14));
        label->setTextAlignment(alignment);
        addSubview(label);
        return label;
    };
    m_insuranceTypeLabel = caption(NSTextAlignment::Left);
    m_salesLabel = caption(NSTextAlignment::Right);
}

void InsuranceImageView::reloadImageStr(const std::string& path, const std::string& text)
{
    // shared_from_this needs a shared_ptr that already owns the view, as make_shared in create
    // provides; it cannot be used from the constructor.
    auto self = std::static_pointer_cast<UIImageView>(shared_from_this());
    WebImage::setImageWithURL(self, NXServerPaths::getImageFullPath(path), UIImage::imageNamed("default_vertical"));
    if (m_insuranceTypeLabel)
        m_insuranceTypeLabel->setText(text);
}

void InsuranceImageView::setProductTypeName(const std::string& name)
{
    m_productTypeName = name;
    if (m_insuranceTypeLabel)
        m_insuranceTypeLabel->setText(name);
}

void InsuranceImageView::setIsCenter(bool center)
{
    if (!center)
        return;
    m_insuranceTypeLabel->setTextAlignment(NSTextAlignment::Center);
    m_salesLabel->setHidden(true);
}

void InsuranceImageView::setFrame(CGRect frame)
{
    UIImageView::setFrame(frame);
    // The label is missing when the frame is set on a view made by the constructor alone, hence
    // the test.
    if (m_insuranceTypeLabel)
        m_insuranceTypeLabel->setFrame(CGRectMake(0, frame.size.height - 21, frame.size.width, 21));
}
