#pragma once

#include "net/ServiceAnswer.h"
#include "rewards/IntegralModel.h"
#include "rewards/IntegralRuleModel.h"

#include <string>
#include <vector>

// The points shop on the server: its goods, the exchange of points for one piece of goods, the
// points rules and the user's available points. Each call is one signed POST through the newer
// core with both headers; each call answers once, on the main queue. A refusal is the failure with
// the server's text.
class IntegralCore {
public:
    using Goods = std::vector<IntegralModel>;
    using Rules = std::vector<IntegralRuleModel>;

    // The goods of a type ("0": the points shop).
    static void getIntegralProductWithType(const std::string& type, ServiceAnswer<Goods> done);
    // Exchanges `exchangeCount` pieces of the goods for points; the server alone checks the points
    // and the stock, and its refusal arrives as the failure text.
    static void exchangeIntegralToGoods(const std::string& goodsId, const std::string& userId,
                                        const std::string& exchangeUser, const std::string& address,
                                        const std::string& exchangeCount, ServiceAnswer<Done> done);
    // The rules in the server's order; none when the reply carries no list, or a rule in it lacks
    // "id", "ruleitem" or "sort" (the card then shows no rows).
    static void getIntegralRuleSuccess(ServiceAnswer<Rules> done);
    // The available points as text. A success without a figure is a bad reply, so that a caller
    // never stores an empty figure.
    static void getUserAvailIntergralWithUserId(const std::string& userId, ServiceAnswer<std::string> done);
};
