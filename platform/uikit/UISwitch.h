#pragma once

#include "UIControl.h"

// An on/off switch, 51 x 31 points whatever frame it is given. A tap flips it and sends
// ValueChanged; setOn in code sends nothing.
class UISwitch : public UIControl {
public:
    static std::shared_ptr<UISwitch> create(CGRect frame = CGRectZero);
    explicit UISwitch(CGRect frame = CGRectZero);

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);

    UIColor onTintColor() const { return m_onTintColor; }
    void setOnTintColor(const UIColor& color);
    UIColor thumbTintColor() const { return m_thumbTintColor; }
    void setThumbTintColor(const UIColor& color);
    // The off-state outline colour.
    UIColor offTintColor() const { return m_offTintColor; }
    void setOffTintColor(const UIColor& color);

    void setFrame(CGRect frame) override;
    CGSize sizeThatFits(CGSize size) const override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void drawRect(CGRect rect) override;

private:
    bool m_on = false;
    UIColor m_onTintColor = UIColor::rgb(76, 217, 100);
    UIColor m_thumbTintColor = UIColor::whiteColor();
    UIColor m_offTintColor = UIColor::colorWithWhite(0.9);
};
