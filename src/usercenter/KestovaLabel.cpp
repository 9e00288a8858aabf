#include "usercenter/KestovaLabel.h"

#include "CGContext.h"

// First the outline in white, then the fill in the label's colour without a shadow.
void KestovaLabel::drawTextInRect(CGRect rect)
{
    const CGSize shadowOffset = this->shadowOffset();
    const UIColor color = textColor();
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGContextSetLineWidth(context, 1);
    CGContextSetLineJoin(context, CGLineJoin::Round);
    CGContextSetTextDrawingMode(context, CGTextDrawingMode::Stroke);
    setTextColor(UIColor::whiteColor());
    UILabel::drawTextInRect(rect);
    CGContextSetTextDrawingMode(context, CGTextDrawingMode::Fill);
    setTextColor(color);
    setShadowOffset(CGSizeMake(0, 0));
    UILabel::drawTextInRect(rect);
    setShadowOffset(shadowOffset);
}
