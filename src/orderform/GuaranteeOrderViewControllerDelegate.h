#pragma once

// Told by the order form after a changed order was saved on the server.
class GuaranteeOrderViewControllerDelegate {
public:
    virtual ~GuaranteeOrderViewControllerDelegate() = default;
    virtual void refreshGuaranteeOrderList() {}
};
