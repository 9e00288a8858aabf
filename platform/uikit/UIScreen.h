#pragma once

#include "UIGeometry.h"

// The phone's screen: 375 x 667 points at scale 2 unless a test or the shell sets another
// (320 x 568, 320 x 480 and 414 x 736 are the other supported sizes).
class UIScreen {
public:
    static UIScreen& mainScreen();

    CGRect bounds() const { return m_bounds; }
    void setBounds(CGRect bounds) { m_bounds = bounds; }
    void setSize(CGSize size) { m_bounds = CGRectMake(0, 0, size.width, size.height); }
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale > 0 ? scale : 1; }
    // The bounds less the 20-point status bar.
    CGRect applicationFrame() const;
    // Back to 375 x 667 at scale 2 (between tests).
    void reset();

private:
    UIScreen() = default;
    CGRect m_bounds = CGRectMake(0, 0, 375, 667);
    double m_scale = 2;
};
