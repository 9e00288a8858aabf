/*
 * Maps one insurance plan between JSON and InsuranceDetailPlanModel by way of a shared field
 * table. Plain fields use the table's own text and integer entries; the age rules and fee tiers go
 * through setAgeRange and setTimeCosts, which build nested records, and come back out through
 * listDictionary. The two setters differ on bad input: setAgeRange replaces the list with an empty
 * one, setTimeCosts refuses and keeps the old one.
 */
#include "catalogue/InsuranceDetailPlanModel.h"

#include "JSONParsing.h"

#include <iostream>

using ModelMapping::Presence;

namespace {

// The age rules arrive as a JSON text holding one rule object or a list of them. Every application
// makes a fresh list; a text that does not parse logs "解析错误" and leaves the list empty. An already
// decoded object or list is taken as it is.
bool setAgeRange(InsuranceDetailPlanModel& plan, const nlohmann::json& value)
{
    // Starts as null, which is neither object nor array, and nor is a discarded parse result; both
    // skip the branches below and give an empty list.
    nlohmann::json parsed;
    if (value.is_string()) {
        // get_ref reads the string in place and throws on any other type, hence the is_string test
        // before it.
        parsed = JSONParsing::parse(value.get_ref<const std::string&>());
        if (parsed.is_discarded())
            std::clog << "解析错误" << std::endl;
    } else if (value.is_object() || value.is_array()) {
        // This also takes in what the model itself writes, since listDictionary puts agerange out
        // as a real array and not as text.
        parsed = value;
    } else {
        std::clog << "解析错误" << std::endl;
    }

    std::vector<InsuranceDetailPlanRuleModel> rules;
    if (parsed.is_object()) {
        rules.push_back(InsuranceDetailPlanRuleModel::modelWithDictionary(parsed));
    } else if (parsed.is_array()) {
        for (const auto& element : parsed)
            if (element.is_object())
                rules.push_back(InsuranceDetailPlanRuleModel::modelWithDictionary(element));
    }
    // Assigned even after a failed parse, so agerange is then a set but empty list and is written
    // as [] instead of null.
    plan.agerange = std::move(rules);
    return true;
}

bool setTimeCosts(InsuranceDetailPlanModel& plan, const nlohmann::json& value)
{
    if (!value.is_array())
        return false;
    std::vector<InsuranceDetailProductCostModel> tiers;
    for (const auto& element : value)
        if (element.is_object())
            tiers.push_back(InsuranceDetailProductCostModel::modelWithDictionary(element));
    plan.timecosts = std::move(tiers);
    return true;
}

// Works for a Record with a static fieldTable(), here the age rules and the fee tiers. An unset
// list gives null, an empty one [].
template <class Record> nlohmann::json listDictionary(const std::optional<std::vector<Record>>& list)
{
    if (!list)
        return nullptr;
    nlohmann::json array = nlohmann::json::array();
    for (const auto& record : *list)
        array.push_back(Record::fieldTable().dictionary(record));
    return array;
}

} // namespace

const ModelMapping::FieldTable<InsuranceDetailPlanModel>& InsuranceDetailPlanModel::fieldTable()
{
    static const auto table =
        ModelMapping::FieldTable<InsuranceDetailPlanModel>()
            .object("agerange", setAgeRange,
                    [](const InsuranceDetailPlanModel& plan) { return listDictionary(plan.agerange); })
            .text("declaration", &InsuranceDetailPlanModel::declaration)
            .text("ID", &InsuranceDetailPlanModel::ID, Presence::Optional, "id")
            .text("productid", &InsuranceDetailPlanModel::productid)
            .text("plantype", &InsuranceDetailPlanModel::plantype)
            .text("planname", &InsuranceDetailPlanModel::planname)
            .text("rationtype", &InsuranceDetailPlanModel::rationtype)
            .integer("sort", &InsuranceDetailPlanModel::sort)
            .text("productplan", &InsuranceDetailPlanModel::productplan)
            .text("purchasetype", &InsuranceDetailPlanModel::purchasetype)
            .text("srartdateisoptional", &InsuranceDetailPlanModel::srartdateisoptional)
            .object("timecosts", setTimeCosts,
                    [](const InsuranceDetailPlanModel& plan) { return listDictionary(plan.timecosts); });
    return table;
}

void InsuranceDetailPlanModel::setValue(const nlohmann::json& value, const std::string& key)
{
    fieldTable().fill(*this, nlohmann::json{{key, value}});
}

void InsuranceDetailPlanModel::setValuesForKeysWithDictionary(const nlohmann::json& dictionary)
{
    fieldTable().fill(*this, dictionary);
}

InsuranceDetailPlanModel InsuranceDetailPlanModel::modelWithDictionary(const nlohmann::json& dictionary)
{
    return fieldTable().filled(dictionary);
}
