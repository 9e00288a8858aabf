#include "catalogue/InsuranceCore.h"

#include "catalogue/ProductRoleFilter.h"
#include "common/ModelMapping.h"
#include "net/AFNetworkCore.h"
#include "net/NXNetworkCore.h"

namespace {

constexpr const char* kBadReplyText = "服务器返回的数据格式不正确";
constexpr const char* kFailedWithoutMessageText = "请求失败";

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
        [failed = std::move(failed)](long code, const std::string& message) {
            if (failed)
                failed(code, message);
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
            const nlohmann::json envelope = nlohmann::json::parse(body, nullptr, false);
            if (envelope.is_discarded() || !envelope.is_object())
                return fail(kBadReplyText);
            const auto code = envelope.find("resultCode");
            if (code != envelope.end() && code->is_string() && code->get_ref<const std::string&>() == "0") {
                const auto list = envelope.find("msg");
                const auto themes =
                    list == envelope.end() ? std::nullopt : SpecialThemeModel::arrayOfModelsFromDictionaries(*list);
                if (success)
                    success(themes);
                return;
            }
            const auto message = envelope.find("resultMsg");
            std::optional<std::string> text;
            if (message != envelope.end())
                text = ModelMapping::textOf(*message);
            fail(text.value_or(code == envelope.end() ? kBadReplyText : kFailedWithoutMessageText));
        },
        [fail](const NSError& error) { fail(error.localizedDescription); });
    task->resume();
    return task;
}
