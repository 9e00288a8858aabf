/*
 * Reads the reply to a policy check, with missing fields left empty, and words its state code for
 * display.
 */
#include "orders/PolicyCheck.h"

#include "common/ModelMapping.h"

std::string PolicyCheck::statusText() const
{
    if (!status)
        return "";
    if (*status == 5)
        return "已失效";
    if (*status == 3)
        return "生效中";
    // Takes each code other than 5 and 3, including the -1 that fromPayload() stores for an
    // unreadable state.
    return "未生效";
}

PolicyCheck PolicyCheck::fromPayload(const nlohmann::json& payload)
{
    auto text = [&](const char* key) {
        return payload.is_object() && payload.contains(key) ? ModelMapping::textOf(payload[key]).value_or("")
                                                            : std::string();
    };
    PolicyCheck check;
    check.name = text("Name");
    check.docNo = text("DocNo");
    check.startDate = text("StartDate");
    if (payload.is_object() && payload.contains("PolicyStatus"))
        check.status = ModelMapping::integerOf(payload["PolicyStatus"]).value_or(-1);
    return check;
}
