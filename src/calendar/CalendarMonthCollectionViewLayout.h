#pragma once

#include "UICollectionViewFlowLayout.h"

// The calendar's flow layout with pinned month headers: a month's header sticks to the top of the
// grid while the month is in view and is pushed up by the next month's header.
class CalendarMonthCollectionViewLayout : public UICollectionViewFlowLayout {
public:
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>>
    layoutAttributesForElementsInRect(CGRect rect) override;
    // Every scroll moves the pinned headers.
    bool shouldInvalidateLayoutForBoundsChange(CGRect newBounds) override;

private:
    void pin(UICollectionViewLayoutAttributes& header);
};
