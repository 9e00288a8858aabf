#pragma once

#include "SandboxState.h"
#include "SandboxText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The payments asked for: {"tradeNo", "userId" (who asked), "channel" ("wechat"/"alipay"), "policyNos"
// [..], "cents", "paid", "void", "orders" {number: the order's record digest when signed}, "trip" (the
// orders are trip orders), "baseURL" (where the order's electronic policies will be served)}: rows of
// the table "payments" by trade number, read one user at a time when that user's payments are first
// needed (a notification names its trade number alone: its user is found in the file).
class PaymentStore {
public:
    using json = nlohmann::json;

    explicit PaymentStore(SandboxState& state) : m_state(state) {}

    static constexpr const char* kStoreName = "payments";
    static std::vector<SandboxTable> tables() { return {{"payments", "userId", {"channel"}, false, true}}; }
    void eachRow(const std::string&, const SandboxRowVisitor& visit) const
    {
        for (const auto& [userId, own] : m_byUser)
            for (const auto& payment : own)
                visit(sandboxText(payment, "tradeNo"), payment);
    }
    // The payment handed to `look` where it is held.
    void lookAtRow(const std::string&, const std::string& key, const SandboxRowLook& look) const
    {
        const auto trade = m_trades.find(key);
        look(trade == m_trades.end() ? nullptr : trade->second.payment);
    }

    // Drops the user's payments from memory; they are read again when next needed.
    void forgetRowsOf(const std::string&, const std::string& userId)
    {
        const auto own = m_byUser.find(userId);
        if (own == m_byUser.end())
            return;
        for (const auto& payment : own->second)
            m_trades.erase(sandboxText(payment, "tradeNo"));
        m_open.erase(userId);
        m_byUser.erase(own);
    }

    // A new trade of the user voids every open trade of any of its orders: an order has one open trade.
    // Only the trades that may still be open are looked at, however many the user paid before.
    void add(const std::string& userId, json payment)
    {
        payment["userId"] = userId;
        for (const std::string& owner : {userId, std::string(kUnnoted)}) {
            readPaymentsOf(owner);
            auto& open = m_open[owner];
            for (auto tradeNo = open.begin(); tradeNo != open.end();) {
                json& earlier = *m_trades.at(*tradeNo).payment;
                const bool voided =
                    isOpen(earlier) &&
                    std::any_of(payment["policyNos"].begin(), payment["policyNos"].end(), [&](const json& number) {
                        return earlier["orders"].contains(number.get<std::string>());
                    });
                if (voided) {
                    earlier["void"] = true;
                    m_state.changed(kStoreName, "payments", *tradeNo);
                }
                tradeNo = isOpen(earlier) ? std::next(tradeNo) : open.erase(tradeNo);
            }
        }
        m_state.changed(kStoreName, "payments", sandboxText(payment, "tradeNo"));
        keep(userId, std::move(payment));
    }
    // The open (neither settled nor voided) payment of a trade number, or null.
    json* unsettled(const std::string& tradeNo)
    {
        if (!m_trades.count(tradeNo)) {
            const auto user = m_state.userOfRow(kStoreName, "payments", tradeNo);
            if (!user || m_byUser.count(*user))
                return nullptr;
            readPaymentsOf(*user);
        }
        const auto trade = m_trades.find(tradeNo);
        if (trade == m_trades.end() || !isOpen(*trade->second.payment))
            return nullptr;
        m_state.changed(kStoreName, "payments", tradeNo);
        return trade->second.payment;
    }

private:
    // The owner of the payments whose payer is not known (their orders were gone when the file's
    // layout was converted), whose rows are read with anyone's.
    static constexpr const char* kUnnoted = "";

    static bool isOpen(const json& payment) { return !payment.value("paid", false) && !payment.value("void", false); }
    static void checkRow(const std::string& key, const json& body)
    {
        if (!body.is_object() || sandboxText(body, "tradeNo") != key || !body.value("orders", json()).is_object() ||
            !body.value("policyNos", json()).is_array())
            throw std::runtime_error("a payment is an object with its trade number and orders");
    }
    // The user's payments, their rows read from the store file on first use (all or none).
    std::list<json>& readPaymentsOf(const std::string& userId)
    {
        if (const auto found = m_byUser.find(userId); found != m_byUser.end())
            return found->second;
        std::vector<std::pair<std::string, json>> rows;
        m_state.readRowsOf(kStoreName, "payments", userId, [&](const std::string& key, const json& body) {
            checkRow(key, body);
            rows.emplace_back(key, body);
        });
        auto& own = m_byUser[userId];
        for (auto& [key, body] : rows)
            keep(userId, std::move(body));
        return own;
    }
    void keep(const std::string& userId, json payment)
    {
        const std::string tradeNo = sandboxText(payment, "tradeNo");
        auto& own = m_byUser[userId];
        own.push_back(std::move(payment));
        m_trades[tradeNo] = {userId, &own.back()};
        if (isOpen(own.back()))
            m_open[userId].insert(tradeNo);
    }

    struct Trade {
        std::string userId;
        json* payment; // in its user's list, which never lets one go
    };
    SandboxState& m_state;
    std::map<std::string, std::list<json>> m_byUser;     // the users whose rows were read
    std::unordered_map<std::string, Trade> m_trades;     // by trade number
    std::map<std::string, std::set<std::string>> m_open; // each user's trades that may still be open
};
