#pragma once

class FavoriteOverlayView;
class NSIndexPath;

// Told when the person changes a card's mark in the favorites grid's edit mode.
class FavoriteOverlayViewDelegate {
public:
    virtual ~FavoriteOverlayViewDelegate() = default;
    virtual void overlayView(FavoriteOverlayView* overlay, const NSIndexPath& indexPath, bool selected) = 0;
};
