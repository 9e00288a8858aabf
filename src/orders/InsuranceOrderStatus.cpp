#include "orders/InsuranceOrderStatus.h"

#include <array>

std::optional<std::string> InsuranceOrderStatus::text(const std::string& status, bool paidIndividual)
{
    static const std::array<const char*, 8> kTexts = {"待支付", "出单中", "出单成功", "已生效",
                                                      "已退保", "已终保", "出单中",   "已退保"};
    if (status.size() != 1 || status[0] < '0' || status[0] > '7')
        return std::nullopt;
    const size_t index = static_cast<size_t>(status[0] - '0');
    if (paidIndividual && index != 1 && index != 6)
        return std::string();
    return std::string(kTexts[index]);
}
