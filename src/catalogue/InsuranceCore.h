#pragma once

#include "catalogue/GuaranteeModel.h"
#include "catalogue/SpecialThemeModel.h"

#include "NSURLSession.h"
#include "net/ServiceFailure.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The Guarantee tab's server calls: the page-wise product list by category and order, and the special
// themes. Class operations only; each returns its started task and answers on the main queue.
class InsuranceCore {
public:
    // "type", "orderBy" and "pageIndex" as decimal text, through the older core. The success block gets
    // the products the signed-in user's role may see; a reply without "msg" calls neither block.
    static std::shared_ptr<NSURLSessionDataTask>
    queryProductListWithType(long type, long orderBy, long pageIndex,
                             std::function<void(const std::vector<GuaranteeModel>&)> success, ServiceFailure failed);

    // "title" and "isreleased" through the newer core with both headers. Success needs "resultCode" to
    // be the text "0"; the block then gets the themes, or nothing when one of them cannot be built.
    static std::shared_ptr<NSURLSessionDataTask>
    querySpecialthemeListWithTitle(const std::string& title, const std::string& isreleased,
                                   std::function<void(const std::optional<std::vector<SpecialThemeModel>>&)> success,
                                   ServiceFailure failed);
};
