#pragma once

#include "catalogue/GuaranteeModel.h"
#include "catalogue/InsuranceDetailModel.h"

#include "net/ServiceAnswer.h"

#include <string>
#include <vector>

// The server calls for insurance products: the product list and one product's detail. Class
// operations only; every call goes out as "POST" and answers on the main queue.
class GuaranteeNetCore {
public:
    // "type" and "orderBy" as decimal text; the products the signed-in user's role may see.
    static void requestGuaranteeListWithType(long type, long orderBy,
                                             ServiceAnswer<std::vector<GuaranteeModel>> answer);

    // One product with its plans; userId is the signed-in user's id, or "0" for a guest.
    static void requestGuaranteeInsuranceWithProductId(const std::string& productId, const std::string& userId,
                                                       ServiceAnswer<InsuranceDetailModel> answer);
};
