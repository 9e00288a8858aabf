#pragma once

// What a result page hands the order list it opens or returns to.
struct PaymentOutcome {
    bool paid = false;
};

// An order list that a result page returns to with a payment's outcome.
class PaymentOutcomeList {
public:
    virtual void showPaymentOutcome(const PaymentOutcome& outcome) = 0;

protected:
    ~PaymentOutcomeList() = default;
};
