#pragma once

#include "UIView.h"

#include <memory>
#include <string>

class MyWalletTableHeaderView;
class UIGestureRecognizer;
class UIImageView;
class UILabel;

class MyWalletTableHeaderViewDelegate {
public:
    virtual ~MyWalletTableHeaderViewDelegate() = default;
    // isBalance: the left half (balance) was tapped, else the right half (points).
    virtual void myWalletTableHeaderView(MyWalletTableHeaderView* header, bool isBalance)
    {
        (void)header;
        (void)isBalance;
    }
};

// The wallet's two tiles: the balance on the left, the available points on the right, each with an
// arrow; a tap on either half tells the delegate which.
class MyWalletTableHeaderView : public UIView {
public:
    static std::shared_ptr<MyWalletTableHeaderView> initWithFrame(CGRect frame);
    explicit MyWalletTableHeaderView(CGRect frame);

    void setHeaderDelegate(std::weak_ptr<MyWalletTableHeaderViewDelegate> delegate)
    {
        m_headerDelegate = std::move(delegate);
    }
    void layoutSubviews() override;

    const std::shared_ptr<UILabel>& points() const { return m_points; }
    const std::shared_ptr<UILabel>& balace() const { return m_balace; }
    const std::shared_ptr<UIView>& centerLine() const { return m_centerLine; }

private:
    void setupUI();
    void viewTapGesture(UIGestureRecognizer* recognizer);

    std::weak_ptr<MyWalletTableHeaderViewDelegate> m_headerDelegate;
    std::shared_ptr<UILabel> m_points;
    std::shared_ptr<UIView> m_centerLine;
    std::shared_ptr<UILabel> m_balanceLabel;
    std::shared_ptr<UILabel> m_balace;
    std::shared_ptr<UIImageView> m_crowImageView;
    std::shared_ptr<UILabel> m_pointsLabel;
    std::shared_ptr<UIImageView> m_crowImageView1;
};
