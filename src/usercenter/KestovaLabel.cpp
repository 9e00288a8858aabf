#include "usercenter/KestovaLabel.h"

#include "CGContext.h"

// First the outline in white, then the fill in the label's colour without a shadow.
void KestovaLabel::drawTextInRect(CGRect rect)
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGContextSetLineWidth(context, 1);
    CGContextSetLineJoin(context, CGLineJoin::Round);
    CGContextSetTextDrawingMode(context, CGTextDrawingMode::Stroke);
    drawText(rect, UIColor::whiteColor(), true);
    CGContextSetTextDrawingMode(context, CGTextDrawingMode::Fill);
    drawText(rect, std::nullopt, false);
}
