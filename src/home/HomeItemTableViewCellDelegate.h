#pragma once

#include "catalogue/CircleImageModel.h"

class HomeItemTableViewCell;

// Told which tile of a featured row was tapped: the row's kind (mall or guarantees), the item, and
// the tile's index (0 to 2).
class HomeItemTableViewCellDelegate {
public:
    virtual ~HomeItemTableViewCellDelegate() = default;
    virtual void didSelectItemWithType(bool isShop, const CircleImageModel& model, long index) = 0;
};
