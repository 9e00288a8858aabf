#pragma once

#include "UIFont.h"
#include "UIView.h"

#include <memory>
#include <string>
#include <vector>

class ScrollTitleView;
class UIButton;

// What the title strip tells: a title was tapped (its tag, the page index + 1).
class ScrollTitleViewDelegate {
public:
    virtual ~ScrollTitleViewDelegate() = default;
    virtual void orderTypeView(ScrollTitleView* titleView, long didClickedButtonAtIndex) = 0;
};

// A strip of title buttons (tags 1...N, each the screen width / N wide) with a 2-point theme-blue
// indicator under the selected one.
class ScrollTitleView : public UIView {
public:
    static constexpr double kIndicatorHeight = 2;
    static constexpr double kIndicatorFontSize = 17;

    static std::shared_ptr<ScrollTitleView> create(CGRect frame, std::vector<std::string> titles);
    ScrollTitleView(CGRect frame, std::vector<std::string> titles);

    std::shared_ptr<ScrollTitleViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ScrollTitleViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::vector<std::string>& titles() const { return m_titles; }

    // Selects the page's title and moves the indicator; tells no one.
    void setIndex(long index);
    void setTitleFont(const UIFont& font);
    void setNormalTitleColor(const UIColor& normal, const UIColor& selected);
    void setBackgroundColor(const UIColor& color) override;
    bool indicatorFitToTitleSize() const { return m_indicatorFitToTitleSize; }
    // On: the indicator is as wide as the longest title set in 17 points, centred in its slot.
    void setIndicatorFitToTitleSize(bool fit);
    CGRect indicatorViewFrame(long index) const;
    // Creates the indicator when missing and moves it to the page in 0.3 s.
    void updateIndicatorViewPosition(long index);

    const std::shared_ptr<UIView>& indicatorView() const { return m_indicatorView; }
    std::shared_ptr<UIButton> buttonAtIndex(long index) const;
    long selectedIndex() const;

private:
    void configWithTitles();
    void btnClicked(UIButton* sender);
    void select(UIButton* button);
    double slotWidth() const;
    double fittedIndicatorWidth() const;

    std::vector<std::string> m_titles;
    std::vector<std::shared_ptr<UIButton>> m_buttons;
    std::weak_ptr<UIButton> m_selectedButton;
    std::shared_ptr<UIView> m_indicatorView;
    bool m_indicatorFitToTitleSize = false;
    std::weak_ptr<ScrollTitleViewDelegate> m_delegate;
};
