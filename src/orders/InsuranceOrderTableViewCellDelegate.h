/*
 * Callbacks from an order row's cell to whoever owns the order list. Each passes the cell and the
 * row's index path; the receiver combines that path with a table tag to find the order, so the
 * path alone does not identify it.
 */
#pragma once

#include "NSIndexPath.h"

class InsuranceOrderTableViewCell;

// What an order row tells the order list; the order is the one of the row in the table of the cell's tag.
class InsuranceOrderTableViewCellDelegate {
public:
    virtual ~InsuranceOrderTableViewCellDelegate() = default;
    // The tag is an argument here, while the calls below leave the receiver to ask the cell for
    // it. selected is the new state, to be stored and not toggled.
    virtual void insuranceOrderTableViewCell(InsuranceOrderTableViewCell* cell, const NSIndexPath& indexPath, long tag,
                                             bool selected) = 0;
    virtual void insuranceOrderTableViewCellPayOrderAtIndexpath(InsuranceOrderTableViewCell* cell,
                                                                const NSIndexPath& indexPath) = 0;
    virtual void insuranceOrderTableViewCellEditOrderAtIndexpath(InsuranceOrderTableViewCell* cell,
                                                                 const NSIndexPath& indexPath) = 0;
    virtual void insuranceOrderTableViewCellReturnOrderAtIndexpathh(InsuranceOrderTableViewCell* cell,
                                                                    const NSIndexPath& indexPath) = 0;
    virtual void insuranceOrderTableViewCellAgainOrderAtIndexpath(InsuranceOrderTableViewCell* cell,
                                                                  const NSIndexPath& indexPath) = 0;
    virtual void insuranceOrderTableViewCellReviewOrderAtIndexpath(InsuranceOrderTableViewCell* cell,
                                                                   const NSIndexPath& indexPath) = 0;
};
