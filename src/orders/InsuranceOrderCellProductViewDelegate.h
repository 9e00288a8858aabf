/*
 * Lets an owner follow the selection box through one callback, which does nothing unless
 * overridden.
 */
#pragma once

#include "NSIndexPath.h"

class InsuranceOrderCellProductView;

// Told when the card's selection box changes.
class InsuranceOrderCellProductViewDelegate {
public:
    virtual ~InsuranceOrderCellProductViewDelegate() = default;
    // `selected` is the state after the press.
    virtual void insuranceOrderCellProductView(InsuranceOrderCellProductView* view, const NSIndexPath& indexPath,
                                               bool selected)
    {
        (void)view;
        (void)indexPath;
        (void)selected;
    }
};
