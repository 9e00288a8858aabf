#pragma once

#include "catalogue/CircleImageModel.h"

// What the banner carousel reports: the item of the tapped page.
class AdvertisementViewDlegate {
public:
    virtual ~AdvertisementViewDlegate() = default;
    virtual void clickedScanViewImage(const CircleImageModel& model) = 0;
};
