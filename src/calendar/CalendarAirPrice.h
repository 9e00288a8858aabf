#pragma once

#include "NSDateFormatter.h"
#include "common/Money.h"

// The lowest air fare of one day, as the air calendar shows it under the day ("¥520").
struct CalendarAirPrice {
    NSTimeInterval date = 0; // any time of the day
    Money price;
};
