#pragma once

#include "net/ServiceFailure.h"
#include "rewards/IntegralModel.h"
#include "rewards/IntegralRuleModel.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The points shop on the server: its goods, the exchange of points for one piece of goods, the
// points rules and the user's available points. Each call is one signed POST through the newer
// core with both headers; exactly one block answers, on the main queue. A refusal reaches the
// failed block with the server's text.
class IntegralCore {
public:
    using GoodsBlock = std::function<void(const std::vector<IntegralModel>& goods)>;
    // No list when the reply carries none, or a rule in it lacks "id", "ruleitem" or "sort".
    using RulesBlock = std::function<void(const std::optional<std::vector<IntegralRuleModel>>& rules)>;
    using DoneBlock = std::function<void()>;
    using PointsBlock = std::function<void(const std::string& availablePoints)>;

    // The goods of a type ("0": the points shop).
    static void getIntegralProductWithType(const std::string& type, GoodsBlock success, ServiceFailure failed);
    // Exchanges `exchangeCount` pieces of the goods for points; the server alone checks the points
    // and the stock, and its refusal arrives as the failure text.
    static void exchangeIntegralToGoods(const std::string& goodsId, const std::string& userId,
                                        const std::string& exchangeUser, const std::string& address,
                                        const std::string& exchangeCount, DoneBlock success, ServiceFailure failed);
    static void getIntegralRuleSuccess(RulesBlock success, ServiceFailure failed);
    // The available points as text. A success without a figure is a bad reply, so that a caller
    // never stores an empty figure.
    static void getUserAvailIntergralWithUserId(const std::string& userId, PointsBlock success, ServiceFailure failed);
};
