#pragma once

#include "catalogue/GuaranteeModel.h"
#include "catalogue/SpecialThemeModel.h"

#include "NSURLSession.h"
#include "net/ServiceAnswer.h"
#include "ui/PagedList.h"

#include <memory>
#include <string>
#include <vector>

// The Guarantee tab's server calls: the page-wise product list by category and order, and the special
// themes. Class operations only; each returns its started task and answers on the main queue.
class InsuranceCore {
public:
    // "type", "orderBy" and "pageIndex" as decimal text, through the older core: the products the
    // signed-in user's role may see. A reply without "msg" is not answered.
    static std::shared_ptr<NSURLSessionDataTask>
    queryProductListWithType(long type, long orderBy, long pageIndex,
                             ServiceAnswer<std::vector<GuaranteeModel>> answer);
    // The same page, telling also whether the server's page held any product, seen or not: a page the
    // role filter emptied is no end of the list.
    using ProductPage = PagedList<GuaranteeModel>::Page;
    static std::shared_ptr<NSURLSessionDataTask> queryProductPageWithType(long type, long orderBy, long pageIndex,
                                                                          ServiceAnswer<ProductPage> answer);

    // "title" and "isreleased" through the newer core with both headers. Success needs "resultCode" to
    // be the text "0"; a reply without themes, or with one that cannot be built, is an unreadable model.
    static std::shared_ptr<NSURLSessionDataTask>
    querySpecialthemeListWithTitle(const std::string& title, ServiceAnswer<std::vector<SpecialThemeModel>> answer);
};
