#pragma once

#include "UIControl.h"
#include "UIView.h"

#include <memory>
#include <string>

class UIButton;
class UILabel;

// The order form's bottom bar: the total with "预览投保单" and "立即支付", or one full-width
// button ("确定" for a preview, "确定修改" for a change).
class GuaranteeOrderView : public UIView {
public:
    static std::shared_ptr<GuaranteeOrderView> create(CGRect frame);
    explicit GuaranteeOrderView(CGRect frame);

    // Shows "合计: ¥ <price>" (nothing for an empty price) and keeps the text in totalprice.
    void totalPrice(const std::string& price);
    void purchaseAddTarget(UIControl::Action action);
    void previewAddTarget(UIControl::Action action);
    void buyGuaranteeWithTarger(UIControl::Action action);
    void modifyGuaranteeWithTarger(UIControl::Action action);

    const std::string& totalprice() const { return m_totalprice; }
    const std::shared_ptr<UIButton>& purchaseButton() const { return m_purchaseButton; }
    const std::shared_ptr<UIButton>& previewButton() const { return m_previewButton; }
    const std::shared_ptr<UILabel>& priceLabel() const { return m_priceLabel; }

private:
    std::shared_ptr<UIButton> barButton(CGRect frame, const std::string& title);
    void singleButton(const std::string& title, UIControl::Action action);

    std::string m_totalprice;
    std::shared_ptr<UIButton> m_purchaseButton;
    std::shared_ptr<UIButton> m_previewButton;
    std::shared_ptr<UILabel> m_priceLabel;
};
