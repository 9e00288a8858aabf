/*
 * Builds, once on first use, the table that maps a rule object; the Required marks let the model
 * hold plain strings where others need optionals.
 */
#include "rewards/IntegralRuleModel.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<IntegralRuleModel>& IntegralRuleModel::fieldTable()
{
    static const auto table = ModelMapping::FieldTable<IntegralRuleModel>()
                                  .text("ruleId", &IntegralRuleModel::ruleId, Presence::Required, "id")
                                  .text("ruleitem", &IntegralRuleModel::ruleitem, Presence::Required)
                                  .text("sort", &IntegralRuleModel::sort, Presence::Required);
    return table;
}
