/*
 * Fetches insurance products page by page and special themes from the server, and hands the
 * results to the caller's callback. The product list is the page query with its flag dropped, so
 * both share one request and one role filter. A reply passes from ServiceCall through payloadOf
 * and ProductRoleFilter into a ProductPage, while themes are built by a parser passed to
 * ServiceCall::call. No state is kept between calls.
 */
#include "catalogue/InsuranceCore.h"

#include "catalogue/ProductRoleFilter.h"
#include "net/ServiceCall.h"

#include <utility>

std::shared_ptr<NSURLSessionDataTask>
InsuranceCore::queryProductListWithType(long type, long orderBy, long pageIndex,
                                        ServiceAnswer<std::vector<GuaranteeModel>> answer)
{
    return queryProductPageWithType(type, orderBy, pageIndex, [answer = std::move(answer)](Expected<ProductPage> page) {
        // The wrapper passed down always holds a callable, so an empty answer gets past the check
        // in queryProductPageWithType and has to be caught here.
        if (!answer)
            return;
        if (!page)
            return answer(page.error());
        answer(std::move(page->items));
    });
}

std::shared_ptr<NSURLSessionDataTask> InsuranceCore::queryProductPageWithType(long type, long orderBy, long pageIndex,
                                                                              ServiceAnswer<ProductPage> answer)
{
    const nlohmann::json parameters = {
        {"type", std::to_string(type)}, {"orderBy", std::to_string(orderBy)}, {"pageIndex", std::to_string(pageIndex)}};
    return ServiceCall::send(ServiceRequest::olderAtPath("/guaranteeProduct/getProductList", parameters),
                             [answer = std::move(answer)](ServiceCall::Reply reply) {
                                 if (!answer)
                                     return;
                                 if (!reply)
                                     return answer(reply.error());
                                 const nlohmann::json payload = ServiceCall::payloadOf(*reply);
                                 if (payload.is_null())
                                     return; // no list in the reply: no answer
                                 // Taken from the payload before the role filter runs: ten
                                 // products of which the role may see none give empty items with
                                 // more true, while an empty array gives false.
                                 const bool more = payload.is_array() && !payload.empty();
                                 answer(ProductPage{ProductRoleFilter::productsForSignedInUser(payload), more});
                             });
}

std::shared_ptr<NSURLSessionDataTask>
InsuranceCore::querySpecialthemeListWithTitle(const std::string& title,
                                              ServiceAnswer<std::vector<SpecialThemeModel>> answer)
{
    using Themes = std::vector<SpecialThemeModel>;
    // The application asks for the themes with "isreleased" "0", as the server expects.
    auto request = ServiceRequest::atKey("specialthemeList", {{"title", title}, {"isreleased", "0"}});
    request.refusalText = "请求失败";
    return ServiceCall::call<Themes>(
        request,
        [](ReplyEnvelope& envelope) -> Expected<Themes> {
            // A missing msg and one the themes cannot be built from both end as nullopt, so the
            // single check below covers them.
            auto themes = envelope.msg ? SpecialThemeModel::arrayOfModelsFromDictionaries(*envelope.msg) : std::nullopt;
            if (!themes)
                return ServiceError::unreadableModel();
            return std::move(*themes);
        },
        std::move(answer));
}
