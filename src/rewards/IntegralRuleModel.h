#pragma once

#include "common/ModelMapping.h"

#include <string>

// One points rule: all three keys are required, numbers become their decimal text.
struct IntegralRuleModel {
    std::string ruleId; // reply key "id"; read by nothing
    std::string ruleitem;
    std::string sort; // the rule's number, shown in front of its wording

    static const ModelMapping::FieldTable<IntegralRuleModel>& fieldTable();

    bool operator==(const IntegralRuleModel&) const = default;
};
