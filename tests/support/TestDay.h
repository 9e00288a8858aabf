#pragma once

#include "NSDateFormatter.h"

// The day the screen tests over the sandbox live on: 10:00 device time on Monday 14 December 2026.
// The sandbox dates its sample orders, records and flights from its "today", which the fixtures set to
// this moment too, so samples and clock agree and a test reads the same on whatever day it runs.
inline double testDay()
{
    return NSCalendar::dateFromComponents(2026, 12, 14, 10).value();
}
