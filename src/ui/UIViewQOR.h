#pragma once

#include "UIGeometry.h"

class UIView;

// Frame accessors on every view: each getter reads the frame or the centre; each setter changes
// one component and keeps the rest.
namespace UIViewQOR {

double left(const UIView& view);
void setLeft(UIView& view, double x);
double top(const UIView& view);
void setTop(UIView& view, double y);
double right(const UIView& view); // x + width
void setRight(UIView& view, double right);
double bottom(const UIView& view); // y + height
void setBottom(UIView& view, double bottom);
double width(const UIView& view);
void setWidth(UIView& view, double width);
double height(const UIView& view);
void setHeight(UIView& view, double height);
double centerX(const UIView& view);
void setCenterX(UIView& view, double centerX);
double centerY(const UIView& view);
void setCenterY(UIView& view, double centerY);
CGPoint origin(const UIView& view);
void setOrigin(UIView& view, CGPoint origin);
CGSize size(const UIView& view);
void setSize(UIView& view, CGSize size);
double midX(const UIView& view); // (left + right) / 2
double midY(const UIView& view); // (top + bottom) / 2

// A tap anywhere in the view ends editing in it (closes the keyboard).
void addTapGestureRecognizerForResignFirstResponder(UIView& view);

} // namespace UIViewQOR
