#pragma once

#include "UIView.h"

enum class UIActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// The spinning wheel: twelve spokes turning with the clock while animating; hidden when stopped
// unless hidesWhenStopped is off. 20 x 20 points (37 x 37 in the large style).
class UIActivityIndicatorView : public UIView {
public:
    static std::shared_ptr<UIActivityIndicatorView>
    create(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::White);
    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::White);

    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return m_style; }
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style);
    UIColor color() const { return m_color; }
    void setColor(const UIColor& color);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;
    bool drawsOverTime() const override { return m_animating; }

private:
    UIActivityIndicatorViewStyle m_style;
    UIColor m_color;
    bool m_hidesWhenStopped = true;
    bool m_animating = false;
    double m_startTime = 0;
};
