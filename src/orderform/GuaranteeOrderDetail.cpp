#include "orderform/GuaranteeOrderDetail.h"

#include "common/ModelMapping.h"

namespace {

using nlohmann::json;

const json& field(const json& record, const char* key)
{
    static const json none;
    if (!record.is_object())
        return none;
    auto it = record.find(key);
    return it == record.end() ? none : *it;
}

// The value written as text; an absent value or one that is no scalar is the empty text.
std::string text(const json& record, const char* key)
{
    return ModelMapping::textOf(field(record, key)).value_or("");
}

std::optional<std::string> optionalText(const json& record, const char* key)
{
    return ModelMapping::textOf(field(record, key));
}

json holderOf(const json& customer)
{
    const std::string type = text(customer, "customerType");
    return {{"insuredType", type},
            {"name", text(customer, "customerName")},
            {"docType", text(customer, "docType")},
            {"docNo", text(customer, "docNo")},
            {"email", text(customer, "email")},
            {"birth", type == "1" ? text(customer, "birthDate") : std::string()},
            {"telephone", text(customer, "phoneNo")}};
}

std::shared_ptr<ProvinceCityModel> propertyOf(const json& property)
{
    if (!property.is_object())
        return nullptr;
    auto house = std::make_shared<ProvinceCityModel>();
    house->provinceName = text(property, "itemProvinceCname");
    house->provinceCode = text(property, "itemProvinceCode");
    house->cityName = text(property, "itemCityCname");
    house->cityCode = text(property, "itemCityCode");
    house->areaName = text(property, "itemDistrictCname");
    house->areaCode = text(property, "itemDistrictCode");
    house->detialAddress = text(property, "situation");
    house->appendPropertyLocationWith(*house);
    return house;
}

InsuranceDetailPlanModel planOf(const json& record)
{
    InsuranceDetailPlanModel plan;
    plan.ID = text(record, "id");
    plan.productplan = text(record, "productplan");
    plan.srartdateisoptional = optionalText(record, "srartdateisoptional");
    plan.purchasetype = optionalText(record, "purchasetype");
    const json& tiers = field(record, "timecosts");
    plan.timecosts.emplace();
    if (tiers.is_array())
        for (const auto& tier : tiers)
            if (tier.is_object())
                plan.timecosts->push_back(InsuranceDetailProductCostModel::modelWithDictionary(tier));
    // The age rules come as a JSON text: one object or a list; an unreadable text gives none.
    plan.setValue(field(record, "agerange"), "agerange");
    if (!plan.agerange)
        plan.agerange.emplace();
    return plan;
}

} // namespace

GuaranteeOrderDetail GuaranteeOrderDetail::fromRecord(const json& d)
{
    GuaranteeOrderDetail detail;
    detail.houseModel = propertyOf(field(d, "propertyObject"));
    if (d.is_object() && d.contains("price"))
        detail.dataDic["price"] = d["price"];
    detail.dataDic["startTime"] = text(d, "startDate");
    detail.dataDic["endTime"] = text(d, "endDate");
    for (const char* key : {"trivalline", "trivalno", "random"})
        detail.dataDic[key] = text(d, key);

    const json& users = field(d, "users");
    if (users.is_array())
        for (const auto& user : users)
            if (user.is_object())
                detail.insuredArray.push_back(std::make_shared<InsuredModel>(InsuredModel::modelWithDictionary(user)));

    detail.insuranceDic = std::make_shared<json>(holderOf(field(d, "customer")));
    detail.planId = text(field(d, "productplan"), "id");
    detail.planName = text(d, "reserved1");
    detail.docNo = text(d, "policyNo");
    detail.epolicyno = text(d, "epolicyno");

    InsuranceDetailModel& product = detail.insuranceModel;
    product.productname = text(d, "productName");
    product.productsubtypeid = text(d, "productsubtypeid");
    product.productspecialty = text(d, "productspecialty");
    product.productimage = text(d, "productimage");
    product.producttypename = text(d, "producttypename");
    product.productclause = text(d, "productclause");
    product.notice = text(d, "notice");
    product.virtualsales = text(d, "sales");
    product.reserved3 = text(d, "reserved3");
    product.count = text(d, "count");
    product.productplans = std::vector<InsuranceDetailPlanModel>{planOf(field(d, "productplan"))};
    return detail;
}
