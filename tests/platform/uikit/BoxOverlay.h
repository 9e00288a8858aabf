#pragma once

#include "CGContext.h"
#include "UIView.h"

// A clear overlay that covers its superview and paints one box of its own, as a progress overlay does.
class BoxOverlay : public UIView {
public:
    BoxOverlay(CGRect frame, CGRect box) : UIView(frame), m_box(box) {}
    void drawRect(CGRect) override
    {
        CGContextRef c = UIGraphicsGetCurrentContext();
        CGContextSetFillColorWithColor(c, UIColor::blackColor());
        CGContextFillRect(c, m_box);
    }
    CGRect paintedRect() const override { return m_box; }

private:
    CGRect m_box;
};
