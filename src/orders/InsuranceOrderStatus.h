#pragma once

#include <optional>
#include <string>

// The texts of an insurance order's (or one insured person's) state code.
namespace InsuranceOrderStatus {

// "待支付", "出单中", "出单成功", "已生效", "已退保", "已终保" for "0" to "7"; none for other codes. On the
// paid tab an individual product's card names only the states of issuing ("1" and "6").
std::optional<std::string> text(const std::string& status, bool paidIndividual = false);

} // namespace InsuranceOrderStatus
