#pragma once

#include <cstdint>

// Where the result page's back button leads.
enum class ExchangeResultReturn : int64_t {
    ReturnTripOrders = 0,
    ShowTripOrders = 1,
    ReturnPoints = 2,
    ShowInsuranceOrders = 3,
    ReturnInsuranceOrders = 4,
    ReturnHome = 5,
    ReturnRoot = 6,
};

// A screen that a result page's back button returns to: the lowest one on the stack that answers
// the page's route.
class ResultReturnTarget {
public:
    virtual ExchangeResultReturn resultReturn() const = 0;

protected:
    ~ResultReturnTarget() = default;
};
