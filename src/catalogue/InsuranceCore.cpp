#include "catalogue/InsuranceCore.h"

#include "catalogue/ProductRoleFilter.h"
#include "common/ModelMapping.h"
#include "net/AFNetworkCore.h"
#include "net/NXNetworkCore.h"
#include "net/ReplyEnvelope.h"

namespace {

constexpr const char* kInsuranceBadReplyText = "服务器返回的数据格式不正确";
constexpr const char* kInsuranceFailedText = "请求失败";

} // namespace

std::shared_ptr<NSURLSessionDataTask>
InsuranceCore::queryProductListWithType(long type, long orderBy, long pageIndex,
                                        std::function<void(const std::vector<GuaranteeModel>&)> success,
                                        std::function<void(long code, const std::string& message)> failed)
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
        [failed = std::move(failed)](const NSError& error) {
            if (failed)
                failed(error.code, error.localizedDescription);
        });
    task->resume();
    return task;
}

std::shared_ptr<NSURLSessionDataTask> InsuranceCore::querySpecialthemeListWithTitle(
    const std::string& title, const std::string& isreleased,
    std::function<void(const std::optional<std::vector<SpecialThemeModel>>&)> success,
    std::function<void(const std::string& message)> failed)
{
    const nlohmann::json parameters = {{"title", title}, {"isreleased", isreleased}};
    auto fail = [failed](const std::string& message) {
        if (failed)
            failed(message);
    };
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::getURLStringByKey("specialthemeList"), parameters, true, true,
        [success = std::move(success), fail](const std::string& body, const NXResponseHeaderInfo&) {
            const auto envelope = ReplyEnvelope::read(body);
            if (!envelope)
                return fail(kInsuranceBadReplyText);
            const auto& code = envelope->resultCode;
            if (envelope->succeeded()) {
                const auto themes =
                    envelope->msg ? SpecialThemeModel::arrayOfModelsFromDictionaries(*envelope->msg) : std::nullopt;
                if (success)
                    success(themes);
                return;
            }
            fail(envelope->messageText().value_or(!code ? kInsuranceBadReplyText : kInsuranceFailedText));
        },
        [fail](const NSError& error) { fail(error.localizedDescription); });
    task->resume();
    return task;
}
