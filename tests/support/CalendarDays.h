/*
 * Turns a date into the calendar's visible cell for it: it searches the day models month by month,
 * uses the position of the match as the index path, then scrolls there, lays out the window and
 * asks for the cell.
 */
#pragma once

#include "NSIndexPath.h"
#include "UICollectionView.h"
#include "UIWindow.h"
#include "calendar/CalendarViewController.h"

#include <memory>

// The booking calendar's cell of a day, scrolled into view and laid out; nullptr when the calendar
// does not show the day.
inline std::shared_ptr<UICollectionViewCell> calendarDayCell(CalendarViewController& calendar, UIWindow& window, int y,
                                                             int m, int d)
{
    const auto& months = calendar.calendarMonth();
    for (size_t s = 0; s < months.size(); ++s)
        for (size_t i = 0; i < months[s].size(); ++i) {
            const auto& day = months[s][i];
            // A blank entry never counts as a match, whatever date it carries.
            if (day->style == CalendarDayModel::StyleBlank || day->year != static_cast<unsigned long>(y) ||
                day->month != static_cast<unsigned long>(m) || day->day != static_cast<unsigned long>(d))
                continue;
            // The month is the section and the day's place in it the item: the third entry of the
            // second month is item 2, section 1.
            auto path = NSIndexPath::indexPathForItem(static_cast<long>(i), static_cast<long>(s));
            calendar.collectionView()->scrollToItemAtIndexPath(path, UICollectionViewScrollPosition::CenteredVertically,
                                                               false);
            // Runs after the unanimated scroll, so the cell is looked up at its final position.
            window.layoutIfNeeded();
            return calendar.collectionView()->cellForItemAtIndexPath(path);
        }
    return nullptr;
}
