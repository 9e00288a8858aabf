#pragma once

#include "UIScrollViewDelegate.h"
#include "UIView.h"
#include "ui/ScrollTitleView.h"

#include <memory>
#include <string>
#include <vector>

class UIScrollView;
class UIViewController;

// What the titled scroll view tells: the page now shown (from 0).
class ScrollViewWithTitleDelegate {
public:
    virtual ~ScrollViewWithTitleDelegate() = default;
    virtual void didSelectViewAtIndex(long index) = 0;
};

// Pages side by side under a strip of their titles: a tap on a title shows its page at once and
// tells the delegate. The pages cannot be dragged.
//
//   auto pages = ScrollViewWithTitle::create(view()->bounds(), 40);
//   pages->setTitles({"待支付", "已支付", "已退保"}, {unpaidList, paidList, surrenderedList});
//   pages->setDelegate(weakSelf(this));
class ScrollViewWithTitle : public UIView, public ScrollTitleViewDelegate, public UIScrollViewDelegate {
public:
    static std::shared_ptr<ScrollViewWithTitle> create(CGRect frame, double titleHeight);
    ScrollViewWithTitle(CGRect frame, double titleHeight);

    std::shared_ptr<ScrollViewWithTitleDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewWithTitleDelegate> delegate) { m_delegate = std::move(delegate); }
    double titleHeight() const { return m_titleHeight; }
    const std::shared_ptr<ScrollTitleView>& titleView() const { return m_titleView; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }

    void setTitles(const std::vector<std::string>& titles, const std::vector<std::shared_ptr<UIView>>& views);
    void setTitles(const std::vector<std::string>& titles,
                   const std::vector<std::shared_ptr<UIViewController>>& viewControllers);
    // Shows the page at once, selects its title and tells the delegate.
    void setSelecteIndex(long index);

    // ScrollTitleViewDelegate
    void orderTypeView(ScrollTitleView* titleView, long didClickedButtonAtIndex) override;
    // UIScrollViewDelegate
    void scrollViewDidEndDecelerating(UIScrollView* scrollView) override;

private:
    void showPage(long index);
    void tellDelegate(long index);

    std::weak_ptr<ScrollViewWithTitleDelegate> m_delegate;
    double m_titleHeight;
    std::shared_ptr<ScrollTitleView> m_titleView;
    std::shared_ptr<UIScrollView> m_scrollView;
};
