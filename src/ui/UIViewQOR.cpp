/*
 * Reads and writes a view's position and size one value at a time, in its superview's coordinates.
 * The edge, origin and size setters share changeFrame, while the centre setters go through the
 * view's centre and pass the other coordinate back unchanged. Setting an edge moves the view
 * without resizing it.
 */
#include "ui/UIViewQOR.h"

#include "UITapGestureRecognizer.h"
#include "UIView.h"

namespace UIViewQOR {

namespace {

// Copies the frame, lets `change` edit the copy and writes it back whole; the view sees nothing
// until the final setFrame.
template <class Change> void changeFrame(UIView& view, Change change)
{
    CGRect frame = view.frame();
    change(frame);
    view.setFrame(frame);
}

} // namespace

double left(const UIView& view)
{
    return view.frame().origin.x;
}
void setLeft(UIView& view, double x)
{
    changeFrame(view, [&](CGRect& f) { f.origin.x = x; });
}
double top(const UIView& view)
{
    return view.frame().origin.y;
}
void setTop(UIView& view, double y)
{
    changeFrame(view, [&](CGRect& f) { f.origin.y = y; });
}
double right(const UIView& view)
{
    return view.frame().origin.x + view.frame().size.width;
}
void setRight(UIView& view, double value)
{
    // Moves the view and keeps its width: a view 40 wide given a right edge of 100 lands at x =
    // 60.
    changeFrame(view, [&](CGRect& f) { f.origin.x = value - f.size.width; });
}
double bottom(const UIView& view)
{
    return view.frame().origin.y + view.frame().size.height;
}
void setBottom(UIView& view, double value)
{
    // The same by height: 20 high with a bottom of 100 gives y = 80.
    changeFrame(view, [&](CGRect& f) { f.origin.y = value - f.size.height; });
}
double width(const UIView& view)
{
    return view.frame().size.width;
}
void setWidth(UIView& view, double value)
{
    // The left edge stays put, so the right edge moves by the change in width.
    changeFrame(view, [&](CGRect& f) { f.size.width = value; });
}
double height(const UIView& view)
{
    return view.frame().size.height;
}
void setHeight(UIView& view, double value)
{
    changeFrame(view, [&](CGRect& f) { f.size.height = value; });
}
double centerX(const UIView& view)
{
    return view.center().x;
}
void setCenterX(UIView& view, double value)
{
    view.setCenter({value, view.center().y});
}
double centerY(const UIView& view)
{
    return view.center().y;
}
void setCenterY(UIView& view, double value)
{
    view.setCenter({view.center().x, value});
}
CGPoint origin(const UIView& view)
{
    return view.frame().origin;
}
void setOrigin(UIView& view, CGPoint value)
{
    changeFrame(view, [&](CGRect& f) { f.origin = value; });
}
CGSize size(const UIView& view)
{
    return view.frame().size;
}
void setSize(UIView& view, CGSize value)
{
    changeFrame(view, [&](CGRect& f) { f.size = value; });
}
double midX(const UIView& view)
{
    return (left(view) + right(view)) / 2;
}
double midY(const UIView& view)
{
    return (top(view) + bottom(view)) / 2;
}

void addTapGestureRecognizerForResignFirstResponder(UIView& view)
{
    // The action reaches the view through the recognizer and captures nothing, so it neither keeps
    // the view alive nor holds a pointer that could outlive it.
    view.addGestureRecognizer(UITapGestureRecognizer::create([](UIGestureRecognizer* recognizer) {
        if (recognizer && recognizer->view())
            recognizer->view()->endEditing(true);
    }));
}

} // namespace UIViewQOR
