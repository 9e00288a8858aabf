/*
 * Turns two product queries into service calls. Each builds a request from a URL key and text
 * parameters, adds a function that converts the JSON payload, and moves the caller's answer in to
 * receive the outcome. Callers therefore deal with models and not with JSON.
 */
#include "catalogue/GuaranteeNetCore.h"

#include "catalogue/ProductRoleFilter.h"
#include "net/AFNetworkCore.h"
#include "net/ServiceCall.h"

#include <utility>

void GuaranteeNetCore::requestGuaranteeListWithType(long type, long orderBy,
                                                    ServiceAnswer<std::vector<GuaranteeModel>> answer)
{
    using Products = std::vector<GuaranteeModel>;
    ServiceCall::callForPayload<Products>(
        ServiceRequest::withoutSecurityHeader(AFNetworkCore::getURLStringByKey("getProductList"),
                                              {{"type", std::to_string(type)}, {"orderBy", std::to_string(orderBy)}}),
        [](nlohmann::json payload) -> Expected<Products> {
            // The role filter runs inside the conversion, so the answer gets the list after
            // filtering and callers need not repeat it.
            return ProductRoleFilter::productsForSignedInUser(payload);
        },
        std::move(answer));
}

void GuaranteeNetCore::requestGuaranteeInsuranceWithProductId(const std::string& productId, const std::string& userId,
                                                              ServiceAnswer<InsuranceDetailModel> answer)
{
    ServiceCall::callForPayload<InsuranceDetailModel>(
        ServiceRequest::withoutSecurityHeader(AFNetworkCore::getURLStringByKey("getProductDetial"),
                                              {{"productId", productId}, {"userId", userId}}),
        [](nlohmann::json payload) -> Expected<InsuranceDetailModel> {
            return InsuranceDetailModel::modelWithDictionary(payload);
        },
        std::move(answer));
}
