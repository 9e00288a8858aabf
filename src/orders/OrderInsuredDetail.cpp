#include "orders/OrderInsuredDetail.h"

#include "catalogue/InsuranceDetailPlanModel.h"
#include "catalogue/InsuranceDetailProductCostModel.h"
#include "common/ModelMapping.h"

namespace {

std::string recordText(const nlohmann::json& record, const char* key)
{
    return record.contains(key) ? ModelMapping::textOf(record[key]).value_or("") : std::string();
}

} // namespace

OrderInsuredDetail OrderInsuredDetail::fromRecord(const nlohmann::json& record)
{
    OrderInsuredDetail detail;
    InsuranceDetailModel& product = detail.product;
    product.productname = recordText(record, "productName");
    product.productspecialty = recordText(record, "productspecialty");
    product.productimage = recordText(record, "productimage");
    product.producttypename = recordText(record, "producttypename");
    product.virtualsales = recordText(record, "sales");
    InsuranceDetailPlanModel plan;
    plan.timecosts = std::vector<InsuranceDetailProductCostModel>{};
    if (record.contains("productplan") && record["productplan"].is_object()) {
        const auto& tiers = record["productplan"].value("timecosts", nlohmann::json());
        if (tiers.is_array())
            for (const auto& tier : tiers)
                plan.timecosts->push_back(InsuranceDetailProductCostModel::modelWithDictionary(tier));
    }
    product.productplans = std::vector<InsuranceDetailPlanModel>{plan};
    detail.price = Money::parse(recordText(record, "price"));
    if (record.contains("users") && record["users"].is_array())
        for (const auto& element : record["users"])
            detail.persons.push_back(InsuredModel::modelWithDictionary(element));
    return detail;
}
