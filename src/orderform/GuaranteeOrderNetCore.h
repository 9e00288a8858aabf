#pragma once

#include "orderform/InsuredModel.h"
#include "orderform/PlacedOrder.h"
#include "orderform/PolicyHolder.h"

#include "NSURLSession.h"
#include "net/ServiceAnswer.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The server calls of the order form: the stored policy holder, the insured persons a user keeps,
// and the creation, change and deletion of an order. Class operations only; every call goes out as
// "POST" and answers on the main queue; a call not sent for want of something answers a not-sent
// error on a later turn.
class GuaranteeOrderNetCore {
public:
    using Text = std::optional<std::string>; // an argument that may be absent

    // The stored policy holder, or none when the user has none.
    static void requestPolicyHolderListWithUserid(const std::string& userid,
                                                  ServiceAnswer<std::optional<PolicyHolder>> answer);

    // The insured persons the user keeps, in reply order, each with `isShow` false.
    static void requestAcciInsuredListWithUserid(const std::string& userid,
                                                 ServiceAnswer<std::vector<InsuredModel>> answer);

    // An insured person as the user's list keeps them. Callers name each field (designated
    // initialisers); "appliRelation" is the person's relation to the holder ("99": not said).
    struct PersonRequest {
        std::string userid = {};
        std::string name = {};
        std::string docType = {};
        std::string docNo = {};
        std::string birthDate = {};
        std::string appliRelation = {};
        std::string passportcode = {};
        std::string phoneNo = {};
        Text policyNo = {}; // a change of a person of that order; goes out only when given
    };

    // Adds a person to the user's list (the policy number is not sent): the person as stored. The
    // server refuses a person the list already holds with the text "500"; that refusal answers with
    // the code kInsuredExistsCode of kOrderDomain, its text unchanged.
    static void requestAddInsuredWithUserid(const PersonRequest& person, ServiceAnswer<InsuredModel> answer);

    // "policyNo" goes out only when given.
    static void requestDelInsuredWithUserid(const std::string& userid, const std::string& acciInsuredid,
                                            const std::string& type, const Text& policyNo, ServiceAnswer<Done> answer);

    // Changes the listed person `policyUserId`: the person as stored.
    static void requestEditInsuredWithPolicyUserId(const std::string& policyUserId, const PersonRequest& person,
                                                   ServiceAnswer<InsuredModel> answer);

    // The fields of an order creation, in the order of the call's keywords. Callers name each field
    // (designated initialisers), so that two texts cannot change places unnoticed; a field not named
    // is absent and left out of the request.
    struct AddOrderRequest {
        Text startDate = {};
        Text endDate = {};
        Text premium = {};
        Text saleType = {};
        Text trainNo = {};
        Text userId = {};
        Text docType = {};
        Text docNo = {};
        Text email = {};
        Text name = {};
        Text birthDate = {};
        Text phoneNo = {};
        Text customType = {};
        Text productPlanId = {};
        Text noticePhone = {};
        Text policyUserIdJson = {};
        Text reserved1 = {};
        Text count = {};
        Text itemProvinceCode = {};
        Text itemProvinceCname = {};
        Text itemCityCode = {};
        Text itemCityCname = {};
        Text itemDistrictCode = {};
        Text itemDistrictCname = {};
        Text situation = {};
        Text flyTime = {};
        Text trivalline = {};
        Text trivalno = {};
        Text random = {};
    };

    // Creates an order: its number and price; a reply without them is a damaged one.
    // "trainNo" goes only with saleType "1", "birthDate" and "phoneNo" only with customType "1", the
    // property keys only with a non-blank itemProvinceCode; flyTime is taken and not sent.
    static void requestAddOrderWithStartDate(const AddOrderRequest& request, ServiceAnswer<PlacedOrder> answer);

    // The fields of an order change, in the order of the call's keywords (see AddOrderRequest).
    struct UpdateOrderRequest {
        Text userid = {};
        Text policyNo = {};
        Text startDate = {};
        Text endDate = {};
        Text premium = {};
        Text saleType = {};
        Text trainNo = {};
        Text docType = {};
        Text docNo = {};
        Text email = {};
        Text name = {};
        Text birthDate = {};
        Text customerType = {};
        Text noticePhone = {};
        Text policyUserIdsJson = {};
        Text count = {};
        Text itemProvinceCode = {};
        Text itemProvinceCname = {};
        Text itemCityCode = {};
        Text itemCityCname = {};
        Text itemDistrictCode = {};
        Text itemDistrictCname = {};
        Text situation = {};
        Text flyTime = {};
        Text trivalline = {};
        Text trivalno = {};
        Text random = {};
    };

    // Changes an existing order through the older core and returns the started task (null when the
    // call could not be made: no policy number, or a personal holder without birth date or telephone;
    // the answer is then a not-sent error on the next turn of the main loop). trainNo and flyTime are
    // taken and not sent.
    static std::shared_ptr<NSURLSessionDataTask> updateOrderWithUserid(const UpdateOrderRequest& request,
                                                                       ServiceAnswer<Done> answer);

    // Deletes the orders (a replaced unpaid order, the orders chosen in the list, expired ones).
    static std::shared_ptr<NSURLSessionDataTask> batchDelteOrderIDs(const std::vector<std::string>& policyNos,
                                                                    ServiceAnswer<Done> answer);

    // Deletes the unpaid order a form created before it makes another. A deletion the server refuses
    // for an order its detail shows paid (paid meanwhile, on another device or from the order list)
    // answers orderAlreadyPaid(); any other refusal or failure answers as it came.
    static void deleteUnpaidOrder(const std::string& policyNo, ServiceAnswer<Done> answer);

    // The failure of deleting an order that has been paid.
    static NSError orderAlreadyPaid();
    static constexpr const char* kOrderDomain = "com.travonix.orderform";
    static constexpr long kAlreadyPaidCode = 1;
    static constexpr long kInsuredExistsCode = 2;
    static constexpr const char* kAlreadyPaidText = "该订单已支付，请在我的订单中查看";

    // Failure texts of calls that are not sent because something they need is missing.
    static constexpr const char* kNotSignedInText = "请先登录";
    static constexpr const char* kMissingPolicyNoText = "缺少保单号，无法修改订单";
    static constexpr const char* kMissingHolderDetailsText = "请填写投保人的出生日期和联系电话";
    static constexpr const char* kMissingInsuredText = "缺少被保险人信息";
};
