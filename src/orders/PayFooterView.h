#pragma once

#include "UIView.h"

#include <memory>
#include <string>

class UIButton;

// The claims-service footer of the payment screen: a "理赔服务" header and the service telephone
// line, whose tap asks the platform to call the number.
class PayFooterView : public UIView {
public:
    static std::shared_ptr<PayFooterView> create(CGRect frame);
    explicit PayFooterView(CGRect frame);

    void callcustom();
    const std::shared_ptr<UIButton>& phoneLine() const { return m_phoneLine; }
    // The configured service number ("ServiceTelephone" in the kit settings).
    static std::string serviceTelephone();
    // "tel://" and the number, with every character other than digits and "-+()" turned into "-".
    static std::string telephoneURL(const std::string& number);

private:
    std::shared_ptr<UIButton> m_phoneLine;
};
