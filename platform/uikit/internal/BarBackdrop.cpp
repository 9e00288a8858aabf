/*
 * Puts two image views that ignore touches into a bar and restyles them on each update, the shadow
 * added after the background so that it lies over it.
 */
#include "BarBackdrop.h"

#include "UIImage.h"
#include "UIImageView.h"

namespace {
constexpr double kHairline = 0.5;
} // namespace

BarBackdrop::BarBackdrop(UIView& bar)
{
    m_backgroundView = UIImageView::create();
    m_backgroundView->setUserInteractionEnabled(false);
    bar.addSubview(m_backgroundView);
    m_shadowView = UIImageView::create();
    m_shadowView->setUserInteractionEnabled(false);
    bar.addSubview(m_shadowView);
}

void BarBackdrop::updateBackground(CGRect frame, const std::shared_ptr<UIImage>& image, UIColor color, bool translucent,
                                   double translucentAlpha)
{
    m_backgroundView->setFrame(frame);
    if (image) {
        m_backgroundView->setImage(image);
        m_backgroundView->setBackgroundColor(UIColor::clearColor());
    } else {
        m_backgroundView->setImage(nullptr);
        // Only an opaque colour is thinned: with a translucentAlpha of 0.8, alpha 1 becomes 0.8,
        // while a colour of alpha 0.5 keeps its own.
        if (translucent && color.alpha() >= 1)
            color = color.colorWithAlphaComponent(translucentAlpha);
        m_backgroundView->setBackgroundColor(color);
    }
}

void BarBackdrop::updateShadow(double width, double edgeY, ShadowSide side, const std::shared_ptr<UIImage>& image)
{
    const double height = image ? image->size().height : kHairline;
    m_shadowView->setImage(image);
    m_shadowView->setBackgroundColor(image ? UIColor::clearColor() : UIColor::colorWithWhite(0, 0.3));
    // Above the edge, the top moves up by the height: a hairline at edgeY 0 starts at -0.5.
    m_shadowView->setFrame(CGRectMake(0, side == ShadowSide::Below ? edgeY : edgeY - height, width, height));
}
