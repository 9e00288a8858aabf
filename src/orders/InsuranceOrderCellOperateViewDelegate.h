/*
 * Receives the presses of the action bar, one method for each kind of handler. Every method has an
 * empty body, so an implementer overrides just those it needs.
 */
#pragma once

#include "NSIndexPath.h"

class InsuranceOrderCellOperateView;

// The buttons of an order card's action bar.
class InsuranceOrderCellOperateViewDelegate {
public:
    virtual ~InsuranceOrderCellOperateViewDelegate() = default;
    virtual void insuranceOrderCellOperateViewEditInsuranceOrderAtIndexPath(InsuranceOrderCellOperateView*,
                                                                            const NSIndexPath&)
    {
    }
    virtual void insuranceOrderCellOperateViewPayInsuranceOrderAtIndexPath(InsuranceOrderCellOperateView*,
                                                                           const NSIndexPath&)
    {
    }
    // Serves both surrendering and buying again, so the receiver has to look at the tab to know
    // which was pressed.
    virtual void insuranceOrderCellOperateViewReturnInsuranceOrderAtIndexPath(InsuranceOrderCellOperateView*,
                                                                              const NSIndexPath&)
    {
    }
    virtual void insuranceOrderCellOperateViewReviewInsuranceOrderAtIndexPath(InsuranceOrderCellOperateView*,
                                                                              const NSIndexPath&)
    {
    }
};
