#pragma once

#include "orders/InsuranceOrderDetailModel.h"
#include "orders/InsuranceOrderModel.h"
#include "orders/InsuranceOrderRecord.h"
#include "orders/InsuranceOrderStatus.h"
#include "orders/PolicyCheck.h"

#include "NSURLSession.h"
#include "net/ServiceAnswer.h"

#include <memory>
#include <string>
#include <vector>

// What a surrender of a whole order gives back: a group order or an individual one.
enum class SurrenderKind { GroupOrder, IndividualOrder };

// The signed-in user's insurance orders and policies on the older request core: the list by payment
// state page by page, one order's detail, surrender and the policy authenticity check.
class InsuranceOrderCore {
public:
    // The orders of a tab, pages counted from 1. A page with an order that lacks a required field is
    // an unreadable model (kUnreadableOrdersText); one with an order dated outside any sane range a
    // bad reply.
    static std::shared_ptr<NSURLSessionDataTask>
    queryInsuranceOrderWithType(InsuranceOrderTab tab, int pageIndex,
                                ServiceAnswer<std::vector<InsuranceOrderModel>> answer);
    // A record that cannot be read, or with an amount that is no money, is an unreadable model.
    static std::shared_ptr<NSURLSessionDataTask> queryInsuranceOrderDetail(const std::string& policyNo,
                                                                           ServiceAnswer<InsuranceOrderRecord> answer);
    // Surrenders the whole order `policyNo`.
    static std::shared_ptr<NSURLSessionDataTask> returnOrder(const std::string& policyNo, SurrenderKind kind,
                                                             ServiceAnswer<Done> answer);
    // Surrenders the policies of some insured persons, named by their electronic policy numbers.
    static std::shared_ptr<NSURLSessionDataTask> returnInsuredPersons(const std::vector<std::string>& epolicyNos,
                                                                      ServiceAnswer<Done> answer);
    static void requestpolicyCheckTrueContent(const std::string& content, ServiceAnswer<PolicyCheck> answer);
    // Posts the numbers as indented JSON and answers nothing (no screen uses it).
    static std::shared_ptr<NSURLSessionDataTask> deleteInsuranceOrders(const std::vector<std::string>& policyNos);

    // The failure text of a surrender whose request timed out: nothing confirmed it, so it is told as
    // failed and the user is sent to look at the order again.
    static constexpr const char* kSurrenderTimedOutText = "退保失败,请求超时,请稍后在订单中查看退保状态";
    static constexpr const char* kNotSignedInText = "请先登录";
    static constexpr const char* kUnreadableOrdersText = "服务器异常";
};
