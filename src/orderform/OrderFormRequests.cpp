/*
 * Turns the form's values into the creation and change requests. Both builders first let
 * `orderSharedTexts` work out the period, insured ids, copies, tour and flight texts, then set the
 * fields whose names or presence differ between the requests, and last let `fillHolderAndProperty`
 * set those named alike. Nothing is validated here: absent values go out as empty or default ones,
 * so the values need checking beforehand. The premium is handed in and not recomputed.
 */
#include "orderform/OrderFormRequests.h"

#include "common/NXText.h"

#include <nlohmann/json.hpp>

namespace OrderFormRequests {

namespace {

// The texts a creation and a change share.
struct OrderSharedTexts {
    std::string startDate;
    std::string endDate;
    // A JSON array written as text, such as ["7","9"].
    std::string insuredIds;
    std::string copies;
    std::string trivalline;
    std::string trivalno;
    std::string random;
    // For a flight only: the departure day without a time, and in `flightNo` the number from the
    // end row. Both stay empty for other products.
    std::string flyTime;
    std::string flightNo;
};

OrderSharedTexts orderSharedTexts(const OrderFormValues& values, const OrderFormTraits& traits)
{
    OrderSharedTexts texts;
    // A flight product covers its departure day; its end row holds the flight number.
    const std::string& lastDay = traits.flight ? values.start : values.end;
    texts.startDate = values.start + " 00:00:00";
    // Covers whole days: the same day as start and end gives 00:00:00 to 23:59:59. A flight takes
    // this path, which keeps its flight number out of a date field.
    texts.endDate = lastDay + " 23:59:59";
    // Made an array outright, since a null JSON value would dump as "null"; with no persons the
    // text is "[]".
    nlohmann::json ids = nlohmann::json::array();
    // A person without an ID still adds an empty text, so the list is as long as `persons`.
    for (const auto& person : values.persons)
        ids.push_back(person->ID.value_or(""));
    texts.insuredIds = ids.dump();
    texts.copies = std::to_string(values.copies);
    // Without tour rows both texts stay empty, even if the form still holds values for them.
    if (traits.tourRows) {
        texts.trivalline = values.tourLine;
        texts.trivalno = values.tourCode;
    }
    // A `random` made of blanks only goes out as an empty text.
    if (!NXText::isBlankString(values.random))
        texts.random = values.random;
    if (traits.flight) {
        texts.flyTime = values.start;
        texts.flightNo = values.end;
    }
    return texts;
}

// The holder and property fields, named alike in both requests.
template <class Request> void fillHolderAndProperty(Request& request, const OrderFormValues& values)
{
    // An absent holder or property is replaced by a default one, so its fields are set to their
    // default values rather than skipped.
    const PolicyHolder holder = values.holder.value_or(PolicyHolder{});
    const ProvinceCityModel house = values.property.value_or(ProvinceCityModel{});
    request.saleType = "2";
    request.docType = holder.docType;
    request.docNo = holder.docNo;
    request.email = holder.email;
    request.name = holder.name;
    request.birthDate = holder.birth;
    request.noticePhone = holder.telephone;
    request.itemProvinceCode = house.provinceCode;
    request.itemProvinceCname = house.provinceName;
    request.itemCityCode = house.cityCode;
    request.itemCityCname = house.cityName;
    request.itemDistrictCode = house.areaCode;
    request.itemDistrictCname = house.areaName;
    request.situation = house.detialAddress;
}

} // namespace

GuaranteeOrderNetCore::AddOrderRequest addOrder(const OrderFormValues& values, const OrderFormTraits& traits,
                                                Money premium, const Order& order)
{
    const OrderSharedTexts texts = orderSharedTexts(values, traits);
    const PolicyHolder holder = values.holder.value_or(PolicyHolder{});
    // Designated initializers have to follow the order in which the request declares its members,
    // so a new field goes in its declared place. The telephone is set twice, here as `phoneNo` and
    // below as `noticePhone`.
    GuaranteeOrderNetCore::AddOrderRequest request{.startDate = texts.startDate,
                                                   .endDate = texts.endDate,
                                                   .premium = premium.text(),
                                                   .trainNo = texts.flightNo,
                                                   .userId = order.userId,
                                                   .phoneNo = holder.telephone,
                                                   .customType = holder.insuredType,
                                                   .productPlanId = order.planId,
                                                   .policyUserIdJson = texts.insuredIds,
                                                   .reserved1 = order.planName,
                                                   .count = texts.copies,
                                                   .flyTime = texts.flyTime,
                                                   .trivalline = texts.trivalline,
                                                   .trivalno = texts.trivalno,
                                                   .random = texts.random};
    fillHolderAndProperty(request, values);
    return request;
}

// Unlike a creation it takes no plan id or name: the order to change is named by `policyNo`.
GuaranteeOrderNetCore::UpdateOrderRequest updateOrder(const OrderFormValues& values, const OrderFormTraits& traits,
                                                      Money premium, const std::string& policyNo,
                                                      const std::string& userId)
{
    const OrderSharedTexts texts = orderSharedTexts(values, traits);
    GuaranteeOrderNetCore::UpdateOrderRequest request{.userid = userId,
                                                      .policyNo = policyNo,
                                                      .startDate = texts.startDate,
                                                      .endDate = texts.endDate,
                                                      .premium = premium.text(),
                                                      .trainNo = texts.flightNo,
                                                      .customerType =
                                                          values.holder.value_or(PolicyHolder{}).insuredType,
                                                      .policyUserIdsJson = texts.insuredIds,
                                                      .count = texts.copies,
                                                      .flyTime = texts.flyTime,
                                                      .trivalline = texts.trivalline,
                                                      .trivalno = texts.trivalno,
                                                      .random = texts.random};
    fillHolderAndProperty(request, values);
    return request;
}

} // namespace OrderFormRequests
