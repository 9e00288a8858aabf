#include "catalogue/InsuranceCore.h"

#include "catalogue/ProductRoleFilter.h"
#include "net/ServiceCall.h"

std::shared_ptr<NSURLSessionDataTask>
InsuranceCore::queryProductListWithType(long type, long orderBy, long pageIndex,
                                        std::function<void(const std::vector<GuaranteeModel>&)> success,
                                        ServiceFailure failed)
{
    const nlohmann::json parameters = {
        {"type", std::to_string(type)}, {"orderBy", std::to_string(orderBy)}, {"pageIndex", std::to_string(pageIndex)}};
    return ServiceCall::postOlder(
        "/guaranteeProduct/getProductList", parameters,
        [success = std::move(success)](const std::string&, const nlohmann::json& payload) {
            if (payload.is_null())
                return; // no list in the reply: neither block runs
            auto products = ProductRoleFilter::productsForSignedInUser(payload);
            if (success)
                success(products);
        },
        std::move(failed));
}

std::shared_ptr<NSURLSessionDataTask> InsuranceCore::querySpecialthemeListWithTitle(
    const std::string& title, const std::string& isreleased,
    std::function<void(const std::optional<std::vector<SpecialThemeModel>>&)> success, ServiceFailure failed)
{
    using Themes = std::optional<std::vector<SpecialThemeModel>>;
    auto request = ServiceRequest::atKey("specialthemeList", {{"title", title}, {"isreleased", isreleased}});
    request.refusalText = "请求失败";
    request.badCodeKeepsServerText = true;
    return ServiceCall::call<Themes>(
        request,
        [](ReplyEnvelope& envelope) -> Expected<Themes> {
            return envelope.msg ? SpecialThemeModel::arrayOfModelsFromDictionaries(*envelope.msg) : std::nullopt;
        },
        ServiceCall::answer<Themes>(std::move(success), std::move(failed)));
}
