#pragma once

#include "UIControl.h"

#include <optional>

// A row of dots, one per page, the current one highlighted. A tap left or right of the current
// dot moves one page that way and sends ValueChanged.
class UIPageControl : public UIControl {
public:
    static std::shared_ptr<UIPageControl> create(CGRect frame = CGRectZero);
    explicit UIPageControl(CGRect frame = CGRectZero);

    long numberOfPages() const { return m_pages; }
    void setNumberOfPages(long pages);
    long currentPage() const { return m_current; }
    void setCurrentPage(long page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    UIColor pageIndicatorTintColor() const { return m_pageColor.value_or(UIColor::colorWithWhite(1, 0.2)); }
    void setPageIndicatorTintColor(std::optional<UIColor> color);
    UIColor currentPageIndicatorTintColor() const { return m_currentColor.value_or(UIColor::whiteColor()); }
    void setCurrentPageIndicatorTintColor(std::optional<UIColor> color);

    // The size that shows `pageCount` dots.
    static CGSize sizeForNumberOfPages(long pageCount);
    // Where dot `page` is drawn (for tests and taps).
    CGRect rectForPage(long page) const;

    CGSize sizeThatFits(CGSize size) const override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void drawRect(CGRect rect) override;

private:
    long m_pages = 0;
    long m_current = 0;
    bool m_hidesForSinglePage = false;
    std::optional<UIColor> m_pageColor;
    std::optional<UIColor> m_currentColor;
};
