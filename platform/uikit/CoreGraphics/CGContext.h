#pragma once

#include "UIBezierPath.h"
#include "UIColor.h"
#include "UIGeometry.h"

#include <memory>

#include <vector>

class UIImage;

// A drawing context (opaque). The renderer makes one current while a view's drawRect runs; picture
// contexts draw into a new UIImage. Fill colour, stroke colour and the text drawing mode are kept
// with the context (saved and restored by the G-state calls). Coordinates are the view's: y down.
struct CGContext;
using CGContextRef = CGContext*;

enum class CGTextDrawingMode { Fill, Stroke, FillStroke, Invisible };

CGContextRef UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(CGContextRef context);
void UIGraphicsPopContext();

// A picture context of `size` points; scale 0 means the main screen's scale.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, double scale);
void UIGraphicsBeginImageContext(CGSize size);
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();

void CGContextSaveGState(CGContextRef c);
void CGContextRestoreGState(CGContextRef c);
void CGContextSetFillColorWithColor(CGContextRef c, const UIColor& color);
void CGContextSetStrokeColorWithColor(CGContextRef c, const UIColor& color);
void CGContextSetRGBFillColor(CGContextRef c, double r, double g, double b, double a);
void CGContextSetRGBStrokeColor(CGContextRef c, double r, double g, double b, double a);
UIColor CGContextGetFillColor(CGContextRef c);
UIColor CGContextGetStrokeColor(CGContextRef c);
void CGContextSetLineWidth(CGContextRef c, double width);
void CGContextSetLineJoin(CGContextRef c, CGLineJoin join);
void CGContextSetLineCap(CGContextRef c, CGLineCap cap);
void CGContextSetLineDash(CGContextRef c, double phase, const double* lengths, size_t count);
void CGContextSetTextDrawingMode(CGContextRef c, CGTextDrawingMode mode);
CGTextDrawingMode CGContextGetTextDrawingMode(CGContextRef c);
void CGContextSetAlpha(CGContextRef c, double alpha);

void CGContextBeginPath(CGContextRef c);
void CGContextMoveToPoint(CGContextRef c, double x, double y);
void CGContextAddLineToPoint(CGContextRef c, double x, double y);
void CGContextAddRect(CGContextRef c, CGRect rect);
void CGContextAddCurveToPoint(CGContextRef c, double cp1x, double cp1y, double cp2x, double cp2y, double x, double y);
void CGContextAddQuadCurveToPoint(CGContextRef c, double cpx, double cpy, double x, double y);
// A line towards (x1, y1) that turns into an arc of `radius` tangent to both lines, ending towards (x2, y2).
void CGContextAddArcToPoint(CGContextRef c, double x1, double y1, double x2, double y2, double radius);
void CGContextAddEllipseInRect(CGContextRef c, CGRect rect);
// clockwise as the phone's flag (1: clockwise in the flipped, y-down view coordinates is 0 here).
void CGContextAddArc(CGContextRef c, double x, double y, double radius, double startAngle, double endAngle,
                     int clockwise);
void CGContextAddPath(CGContextRef c, const UIBezierPath& path);
void CGContextClosePath(CGContextRef c);
void CGContextStrokePath(CGContextRef c);
void CGContextFillPath(CGContextRef c);
void CGContextEOFillPath(CGContextRef c);
void CGContextFillRect(CGContextRef c, CGRect rect);
void CGContextStrokeRect(CGContextRef c, CGRect rect);
void CGContextClearRect(CGContextRef c, CGRect rect);
void CGContextFillEllipseInRect(CGContextRef c, CGRect rect);
void CGContextStrokeEllipseInRect(CGContextRef c, CGRect rect);
// Pairs of points: a line from points[0] to points[1], from points[2] to points[3], ...
void CGContextStrokeLineSegments(CGContextRef c, const CGPoint* points, size_t count);
void CGContextClipToRect(CGContextRef c, CGRect rect);
// Clips to the current path (non-zero winding) and empties the path.
void CGContextClip(CGContextRef c);
void CGContextTranslateCTM(CGContextRef c, double tx, double ty);
void CGContextScaleCTM(CGContextRef c, double sx, double sy);
void CGContextRotateCTM(CGContextRef c, double angle);

// Gradients: colours at locations 0...1 (evenly spread when no locations are given). A gradient
// fills the clip area; the options extend its end colours beyond the start and end.
struct CGGradient {
    std::vector<UIColor> colors;
    std::vector<double> locations;
};
using CGGradientRef = std::shared_ptr<const CGGradient>;
CGGradientRef CGGradientCreateWithColors(std::vector<UIColor> colors, std::vector<double> locations = {});
enum CGGradientDrawingOptions : unsigned {
    kCGGradientDrawsBeforeStartLocation = 1u << 0,
    kCGGradientDrawsAfterEndLocation = 1u << 1,
};
void CGContextDrawLinearGradient(CGContextRef c, const CGGradientRef& gradient, CGPoint startPoint, CGPoint endPoint,
                                 unsigned options);
void CGContextDrawRadialGradient(CGContextRef c, const CGGradientRef& gradient, CGPoint startCenter, double startRadius,
                                 CGPoint endCenter, double endRadius, unsigned options);

// Pictures: `image` scaled to fill `rect`, upright in view coordinates.
void CGContextDrawImage(CGContextRef c, CGRect rect, const UIImage& image);

// Sets the context's source from a colour (helper for the drawing code).
void CGContextSetSourceColor(CGContextRef c, const UIColor& color);

// Text is drawn with NSAttributedString::drawInRect / drawAtPoint and NSStringDrawing::drawInRect.
