#include "catalogue/InsuranceCore.h"

#include "catalogue/ProductRoleFilter.h"
#include "common/ModelMapping.h"
#include "net/AFNetworkCore.h"
#include "net/NXNetworkCore.h"
#include "net/ReplyEnvelope.h"

namespace {

constexpr const char* kInsuranceFailedText = "请求失败";

} // namespace

std::shared_ptr<NSURLSessionDataTask>
InsuranceCore::queryProductListWithType(long type, long orderBy, long pageIndex,
                                        std::function<void(const std::vector<GuaranteeModel>&)> success,
                                        ServiceFailure failed)
{
    const nlohmann::json parameters = {
        {"type", std::to_string(type)}, {"orderBy", std::to_string(orderBy)}, {"pageIndex", std::to_string(pageIndex)}};
    auto task = NXNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", NXNetworkCore::baseURLString() + "/guaranteeProduct/getProductList", parameters,
        [success = std::move(success)](const std::string&, const nlohmann::json& payload) {
            if (payload.is_null())
                return; // no list in the reply: neither block runs
            auto products = ProductRoleFilter::productsForSignedInUser(payload);
            if (success)
                success(products);
        },
        [failed = std::move(failed)](const NSError& error) { ServiceError::report(failed, error); });
    task->resume();
    return task;
}

std::shared_ptr<NSURLSessionDataTask> InsuranceCore::querySpecialthemeListWithTitle(
    const std::string& title, const std::string& isreleased,
    std::function<void(const std::optional<std::vector<SpecialThemeModel>>&)> success, ServiceFailure failed)
{
    const nlohmann::json parameters = {{"title", title}, {"isreleased", isreleased}};
    auto fail = [failed](const NSError& error) { ServiceError::report(failed, error); };
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::getURLStringByKey("specialthemeList"), parameters, true, true,
        [success = std::move(success), fail](const std::string& body, const NXResponseHeaderInfo&) {
            const auto envelope = ReplyEnvelope::read(body);
            if (!envelope)
                return fail(ServiceError::badReply());
            const auto& code = envelope->resultCode;
            if (envelope->succeeded()) {
                const auto themes =
                    envelope->msg ? SpecialThemeModel::arrayOfModelsFromDictionaries(*envelope->msg) : std::nullopt;
                if (success)
                    success(themes);
                return;
            }
            const auto number = code && !code->is_boolean() ? ModelMapping::integerOf(*code) : std::nullopt;
            if (!number)
                return fail(ServiceError::badReply(envelope->messageText().value_or(ServiceError::kBadReplyText)));
            fail(ServiceError::server(static_cast<long>(*number),
                                      envelope->messageText().value_or(kInsuranceFailedText)));
        },
        fail);
    task->resume();
    return task;
}
