/*
 * Turns an order's JSON record into the order form's values, the price, and the product with its
 * ordered plan. fromRecord goes through the record once, while the helpers above it read single
 * keys or build one part each. Missing or mistyped data does not stop the reading: it becomes
 * empty text, an absent value or an empty list. The product and plan ID have to be filled in
 * before the flight check at the end, which reads both.
 */
#include "orderform/GuaranteeOrderDetail.h"

#include "common/ModelMapping.h"
#include "orderform/GuaranteeOrderPricing.h"
#include "orderform/OrderFormTraits.h"

#include <algorithm>
#include <cstdlib>

namespace {

using nlohmann::json;

// Returns a reference into the record, without a copy, so the record must outlive its use. A
// missing key or a record that is no object gives one shared null value, static so that the
// reference stays valid. Lookups can therefore be chained: with no "productplan", reading its "id"
// simply ends in empty text.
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

// Unlike text, keeps an absent value apart from an empty one, for plan fields that are themselves
// optional.
std::optional<std::string> optionalText(const json& record, const char* key)
{
    return ModelMapping::textOf(field(record, key));
}

// The birth date is kept only for customer type "1". A record of type "2" with a birthDate of
// "1990-01-01" gives a holder with an empty birth.
PolicyHolder holderOf(const json& customer)
{
    const std::string type = text(customer, "customerType");
    return {.insuredType = type,
            .name = text(customer, "customerName"),
            .docType = text(customer, "docType"),
            .docNo = text(customer, "docNo"),
            .birth = type == "1" ? text(customer, "birthDate") : std::string(),
            .telephone = text(customer, "phoneNo"),
            .email = text(customer, "email")};
}

// Without an object there is no property at all, whereas an empty object gives one whose texts are
// empty.
std::optional<ProvinceCityModel> propertyOf(const json& property)
{
    if (!property.is_object())
        return std::nullopt;
    std::optional<ProvinceCityModel> house(std::in_place);
    house->provinceName = text(property, "itemProvinceCname");
    house->provinceCode = text(property, "itemProvinceCode");
    house->cityName = text(property, "itemCityCname");
    house->cityCode = text(property, "itemCityCode");
    house->areaName = text(property, "itemDistrictCname");
    house->areaCode = text(property, "itemDistrictCode");
    house->detialAddress = text(property, "situation");
    // Comes after the names, codes and address are set, because the house passes itself as the
    // source.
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
    // Created before the type check, so the plan has a list, possibly empty, even when the tiers
    // are missing. Entries that are no objects are skipped.
    plan.timecosts.emplace();
    if (tiers.is_array())
        for (const auto& tier : tiers)
            if (tier.is_object())
                plan.timecosts->push_back(InsuranceDetailProductCostModel::modelWithDictionary(tier));
    // The age rules come as a JSON text: one object or a list; an unreadable text gives none.
    plan.setValue(field(record, "agerange"), "agerange");
    // Gives the plan an empty list in place of an absent one, as with timecosts.
    if (!plan.agerange)
        plan.agerange.emplace();
    return plan;
}

} // namespace

GuaranteeOrderDetail GuaranteeOrderDetail::fromRecord(const json& d)
{
    GuaranteeOrderDetail detail;
    OrderFormValues& values = detail.values;
    values.property = propertyOf(field(d, "propertyObject"));
    detail.price = Money::parseRounded(text(d, "price"));
    values.start = GuaranteeOrderPricing::datePart(text(d, "startDate"));
    values.end = GuaranteeOrderPricing::datePart(text(d, "endDate"));
    values.tourLine = text(d, "trivalline");
    values.tourCode = text(d, "trivalno");
    values.random = text(d, "random");
    // At least one copy is kept. strtol reads leading digits and gives 0 for text without any, so
    // "3" stays 3, while "", "abc" and "-2" all become 1.
    values.copies = std::max(1L, std::strtol(text(d, "count").c_str(), nullptr, 10));

    const json& users = field(d, "users");
    // Entries that are no objects are skipped, so the list may be shorter than the array but holds
    // no null persons.
    if (users.is_array())
        for (const auto& user : users)
            if (user.is_object())
                values.persons.push_back(std::make_shared<InsuredModel>(InsuredModel::modelWithDictionary(user)));

    values.holder = holderOf(field(d, "customer"));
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
    // The product gets exactly one plan, the ordered one. If the record has none, planOf still
    // returns a plan, with empty texts and lists.
    product.productplans = std::vector<InsuranceDetailPlanModel>{planOf(field(d, "productplan"))};
    // A flight product's end row holds its flight number, which the order does not keep: the row
    // starts empty rather than with the cover's last day.
    if (OrderFormTraits::of(detail.insuranceModel, detail.planId).flight)
        values.end.clear();
    return detail;
}
