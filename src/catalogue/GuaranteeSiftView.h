#pragma once

#include "UIView.h"

#include <memory>

class UIButton;

// What the sort bar tells (each optional): sort by sales, by price (true: ascending), or open the filter.
class GuaranteeSiftViewDelegate {
public:
    virtual ~GuaranteeSiftViewDelegate() = default;
    virtual void saleVolumeSort() {}
    virtual void priceSort(bool ascending) { (void)ascending; }
    virtual void siftGuarantee() {}
};

// The sort bar of a product list: "销量优先", "价格" with a direction arrow, a filter button and a
// white underline under the active sort (the active button opaque, the other at alpha 0.7). A
// second tap on "价格" flips the direction. It sorts nothing itself.
class GuaranteeSiftView : public UIView {
public:
    static std::shared_ptr<GuaranteeSiftView> create(CGRect frame);
    explicit GuaranteeSiftView(CGRect frame);

    std::shared_ptr<GuaranteeSiftViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<GuaranteeSiftViewDelegate> delegate) { m_delegate = std::move(delegate); }
    bool isDescending() const { return m_isDescending; }
    const std::shared_ptr<UIButton>& saleVolumeButton() const { return m_saleVolumeButton; }
    const std::shared_ptr<UIButton>& priceButton() const { return m_priceButton; }
    const std::shared_ptr<UIButton>& siftButton() const { return m_siftButton; }
    const std::shared_ptr<UIView>& selectedView() const { return m_selectedView; }

    void handleSaleBolumeAction(UIButton* sender);
    void handlePriceAction(UIButton* sender);
    void handleSiftButton(UIButton* sender);

private:
    void setupSubviews();
    void moveUnderline(double x);

    std::weak_ptr<GuaranteeSiftViewDelegate> m_delegate;
    bool m_isDescending = true;
    std::shared_ptr<UIButton> m_saleVolumeButton;
    std::shared_ptr<UIButton> m_priceButton;
    std::shared_ptr<UIButton> m_siftButton;
    std::shared_ptr<UIView> m_selectedView;
};
