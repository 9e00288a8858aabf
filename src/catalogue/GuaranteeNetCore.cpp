#include "catalogue/GuaranteeNetCore.h"

#include "catalogue/ProductRoleFilter.h"
#include "net/AFNetworkCore.h"
#include "net/NewerCoreCall.h"

#include <utility>

void GuaranteeNetCore::requestGuaranteeListWithType(
    long type, long orderBy, std::function<void(const std::vector<GuaranteeModel>&)> successBlock,
    FailedBlock failedBlock)
{
    const nlohmann::json parameters = {{"type", std::to_string(type)}, {"orderBy", std::to_string(orderBy)}};
    NewerCoreCall::post(
        AFNetworkCore::getURLStringByKey("getProductList"), parameters,
        [successBlock = std::move(successBlock)](const nlohmann::json& payload) {
            auto products = ProductRoleFilter::productsForSignedInUser(payload);
            if (successBlock)
                successBlock(products);
        },
        std::move(failedBlock));
}

void GuaranteeNetCore::requestGuaranteeInsuranceWithProductId(
    const std::string& productId, const std::string& userId,
    std::function<void(const InsuranceDetailModel&)> succeeBlock, FailedBlock failedBlock)
{
    const nlohmann::json parameters = {{"productId", productId}, {"userId", userId}};
    NewerCoreCall::post(
        AFNetworkCore::getURLStringByKey("getProductDetial"), parameters,
        [succeeBlock = std::move(succeeBlock)](const nlohmann::json& payload) {
            const InsuranceDetailModel product = InsuranceDetailModel::modelWithDictionary(payload);
            if (succeeBlock)
                succeeBlock(product);
        },
        std::move(failedBlock));
}
