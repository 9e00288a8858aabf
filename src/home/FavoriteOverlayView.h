#pragma once

#include "NSIndexPath.h"
#include "UIView.h"
#include "home/FavoriteOverlayViewDelegate.h"

#include <memory>

class UIButton;

// The dimmed layer laid over a favorites card in edit mode, with the card's mark (a round button in
// its middle); a tap on the mark flips it and tells the delegate.
class FavoriteOverlayView : public UIView {
public:
    static constexpr double kButtonSide = 30;

    static std::shared_ptr<FavoriteOverlayView> create(CGRect frame);
    explicit FavoriteOverlayView(CGRect frame);

    // The mark off.
    void clear();
    void setFrame(CGRect frame) override;
    const NSIndexPath& indexPath() const { return m_indexPath; }
    void setIndexPath(const NSIndexPath& indexPath) { m_indexPath = indexPath; }
    std::shared_ptr<FavoriteOverlayViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<FavoriteOverlayViewDelegate> delegate) { m_delegate = std::move(delegate); }
    void selectButtonClicked(UIButton* sender);

    const std::shared_ptr<UIButton>& selectBtn() const { return m_selectBtn; }

private:
    void setupUI();

    NSIndexPath m_indexPath;
    std::weak_ptr<FavoriteOverlayViewDelegate> m_delegate;
    std::shared_ptr<UIButton> m_selectBtn;
};
