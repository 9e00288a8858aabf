/*
 * Draws a row's card look with a shape layer inside a fresh background view. The shapes are built
 * from the cell's bounds at the time of the call, so a cell whose size changes has to be outlined
 * again.
 */
#include "rewards/CardOutline.h"

#include "CAShapeLayer.h"
#include "UIBezierPath.h"
#include "UITableViewCell.h"
#include "ui/Palette.h"

namespace CardOutline {

void outlineCell(UITableViewCell& cell, bool firstInSection, double lineWidth)
{
    const CGRect bounds = cell.bounds();
    const double w = bounds.size.width;
    const double h = bounds.size.height;
    UIBezierPath path = UIBezierPath::bezierPath();
    if (firstInSection) {
        path = UIBezierPath::bezierPathWithRect(bounds);
    } else {
        // The path stays open at the top, so no line is stroked there; the fill still covers the
        // whole rectangle.
        path.moveToPoint(CGPointMake(0, 0));
        path.addLineToPoint(CGPointMake(0, h));
        path.addLineToPoint(CGPointMake(w, h));
        path.addLineToPoint(CGPointMake(w, 0));
    }
    auto outline = CAShapeLayer::layer();
    outline->setFrame(bounds);
    outline->setPath(path);
    outline->setFillColor(UIColor::whiteColor());
    outline->setStrokeColor(Palette::separatorGrey());
    // A stroke is centred on its path, so clipping leaves the inner half: a width of 0.5 shows
    // 0.25.
    outline->setLineWidth(lineWidth);

    auto background = UIView::create(bounds);
    background->setBackgroundColor(UIColor::clearColor());
    background->layer()->addSublayer(outline);
    // Replacing the whole view keeps a reused cell from piling up outlines.
    cell.setBackgroundView(background);

    auto mask = UIView::create(bounds);
    // A mask works by opacity, so any opaque colour would do.
    mask->setBackgroundColor(UIColor::blackColor());
    cell.setMaskView(mask);
    cell.setClipsToBounds(true);
}

} // namespace CardOutline
