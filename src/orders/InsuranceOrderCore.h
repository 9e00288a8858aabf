#pragma once

#include "orders/InsuranceOrderDetailModel.h"
#include "orders/InsuranceOrderModel.h"
#include "orders/InsuranceOrderRecord.h"
#include "orders/PolicyCheck.h"

#include "NSURLSession.h"
#include "net/ServiceFailure.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The signed-in user's insurance orders and policies on the older request core: the list by payment
// state page by page, one order's detail, surrender, deletion and the policy authenticity check.
class InsuranceOrderCore {
public:
    using FailedBlock = ServiceFailure;
    // No list when an element of the page lacks a required field.
    using ListBlock = std::function<void(const std::optional<std::vector<InsuranceOrderModel>>& orders)>;
    // Nothing when the record cannot be read or an amount in it is no money.
    using DetailBlock = std::function<void(const std::optional<InsuranceOrderRecord>& order)>;
    using DoneBlock = std::function<void()>;

    // type 0 unpaid, 1 paid, 2 surrendered; pages counted from 1.
    static std::shared_ptr<NSURLSessionDataTask> queryInsuranceOrderWithType(int type, int pageIndex, ListBlock success,
                                                                             FailedBlock failed);
    static std::shared_ptr<NSURLSessionDataTask> queryInsuranceOrderDetail(const std::string& policyNo,
                                                                           DetailBlock success, FailedBlock failed);
    // type "0" a whole group order, "1" a whole individual order, "2" some insured persons' policies
    // (policyNo then holds a JSON array text of their electronic policy numbers).
    static std::shared_ptr<NSURLSessionDataTask> returnOrder(const std::string& policyNo, const std::string& type,
                                                             DoneBlock success, FailedBlock failed);
    static void requestpolicyCheckTrueContent(const std::string& content,
                                              std::function<void(const PolicyCheck& check)> success,
                                              FailedBlock failed);
    // Posts the numbers as indented JSON and answers nothing (no screen uses it).
    static std::shared_ptr<NSURLSessionDataTask> deleteInsuranceOrders(const std::vector<std::string>& policyNos,
                                                                       DoneBlock success, FailedBlock failed);

    // The failure text of a surrender whose request timed out: nothing confirmed it, so it is told as
    // failed and the user is sent to look at the order again.
    static constexpr const char* kSurrenderTimedOutText = "退保失败,请求超时,请稍后在订单中查看退保状态";
    static constexpr const char* kNotSignedInText = "请先登录";
};
