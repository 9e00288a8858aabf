#pragma once

#include "catalogue/SpecialThemeModel.h"

#include <optional>

// Share types, the same numbering in every screen.
enum GuaranteeShareType : long {
    GuaranteeShareTypeQQ = 0,
    GuaranteeShareTypeQzone = 1,
    GuaranteeShareTypeWechatSession = 2,
    GuaranteeShareTypeWechatTimeline = 3,
    GuaranteeShareTypeSina = 4,
    GuaranteeShareTypeDismiss = 5,
};

// What the share panel reports; both operations are optional. The panel sends the type alone
// first, then the type with its model.
class GuaranteeShareViewDelegate {
public:
    virtual ~GuaranteeShareViewDelegate() = default;
    virtual void shareWithType(long type) { (void)type; }
    virtual void shareWithTypeAndModel(long type, const std::optional<SpecialThemeModel>& model)
    {
        (void)type;
        (void)model;
    }
};
