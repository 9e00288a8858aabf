#pragma once

// The order form's seven order types: what the form was opened for. Never sent to the server.
enum class GuaranteeOrderType {
    PaidDetail,
    UnpaidDetail,
    SurrenderedDetail,
    New,
    Modify,
    Preview,
    BuyAgain,
};

// What the bottom bar offers.
enum class OrderFormBar {
    Hidden,             // an order of the order list: no bar, the header instead
    PurchaseAndPreview, // "预览投保单" and "立即支付"
    Modify,             // "确定修改"
    Confirm,            // "确定": back to the form previewed
};

// How one order type differs from the others: everything the form decides by its order type.
struct OrderFormMode {
    const char* title;
    bool canEdit;            // dates, copies, persons and holder can be changed
    OrderFormBar bar;        // Hidden also shows the order's header
    const char* headerState; // the header's state text, for an order of the order list
    const char* headerPrice; // the header's price label before the amount, or nullptr for none
    bool declarationEditable;
    bool opensBlank;           // a new order: the rows start from the product, never from an order
    bool fillsFromOrder;       // opened with an order's values (not from the order list): the rows show them
    bool movesLockedStart;     // a locked start moves to tomorrow (a change or a copy of an older order)
    bool replacesEarlierOrder; // a purchase deletes the unpaid order this form created before

    bool showsHeader() const { return bar == OrderFormBar::Hidden; }
    // The mode of an order type.
    static const OrderFormMode& of(GuaranteeOrderType orderType);
};
