#pragma once

#include "UIBezierPath.h"
#include "UIColor.h"
#include "UIGeometry.h"

#include <memory>

typedef struct _cairo cairo_t;
class UIImage;

// Drawing contexts are Cairo contexts. The renderer makes the context current while a view's
// drawRect runs; picture contexts draw into a new UIImage. Fill colour, stroke colour and the
// text drawing mode are kept with the context (saved and restored by the G-state calls).
using CGContextRef = cairo_t*;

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
void CGContextClipToRect(CGContextRef c, CGRect rect);
void CGContextTranslateCTM(CGContextRef c, double tx, double ty);
void CGContextScaleCTM(CGContextRef c, double sx, double sy);
void CGContextRotateCTM(CGContextRef c, double angle);

// Sets a Cairo source from a colour (helper for the drawing code).
void CGContextSetSourceColor(CGContextRef c, const UIColor& color);
