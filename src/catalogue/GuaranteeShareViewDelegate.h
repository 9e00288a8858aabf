#pragma once

#include "catalogue/SpecialThemeModel.h"

#include <optional>

// Where the share panel sends a share, in the order of its buttons, or its dismissal.
enum class GuaranteeShareType { QQ, Qzone, WechatSession, WechatTimeline, Sina, Dismiss };

// What the share panel reports; both operations are optional. The panel sends the type alone
// first, then the type with its model.
class GuaranteeShareViewDelegate {
public:
    virtual ~GuaranteeShareViewDelegate() = default;
    virtual void shareWithType(GuaranteeShareType type) { (void)type; }
    virtual void shareWithTypeAndModel(GuaranteeShareType type, const std::optional<SpecialThemeModel>& model)
    {
        (void)type;
        (void)model;
    }
};
