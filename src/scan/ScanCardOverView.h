#pragma once

#include "UIView.h"

// The card frame over the camera picture: corner brackets, and the four edge lines while the
// recognition kit sees the card's edges (or, for machine-readable zones, the zone's rectangle).
class ScanCardOverView : public UIView {
public:
    static std::shared_ptr<ScanCardOverView> create(CGRect frame) { return std::make_shared<ScanCardOverView>(frame); }
    explicit ScanCardOverView(CGRect frame);

    // The card frame for the current screen size (zero on sizes without one).
    static CGRect cardFrameForScreenSize(CGSize size);

    bool leftHidden() const { return m_leftHidden; }
    void setLeftHidden(bool hidden);
    bool rightHidden() const { return m_rightHidden; }
    void setRightHidden(bool hidden);
    bool topHidden() const { return m_topHidden; }
    void setTopHidden(bool hidden);
    bool bottomHidden() const { return m_bottomHidden; }
    void setBottomHidden(bool hidden);
    bool mrz() const { return m_mrz; }
    void setMrz(bool mrz) { m_mrz = mrz; }
    void setMRZBolder() { setNeedsDisplay(); }

    CGRect smallrect() const { return m_smallrect; }
    CGRect mrzSmallRect() const { return m_mrzSmallRect; }

    void drawRect(CGRect rect) override;

private:
    void setEdgeHidden(bool& edge, bool hidden);

    bool m_leftHidden = false;
    bool m_rightHidden = false;
    bool m_topHidden = false;
    bool m_bottomHidden = false;
    bool m_mrz = false;
    CGRect m_smallrect;
    CGRect m_mrzSmallRect;
};
