/*
 * Shows a landscape frame on a portrait layer. Drawing turns the picture a quarter clockwise, and
 * captureDevicePointOfInterestForPoint undoes that turn for a touched point, so the two must
 * change together.
 */
#include "AVCaptureVideoPreviewLayer.h"

#include "AVCaptureSession.h"
#include "ImageDrawing.h"
#include "UIImage.h"
#include "UIView.h"

#include "internal/CairoBridge.h"

#include <cairo.h>

#include <cmath>

std::shared_ptr<AVCaptureVideoPreviewLayer>
AVCaptureVideoPreviewLayer::layerWithSession(const std::shared_ptr<AVCaptureSession>& session)
{
    auto layer = std::make_shared<AVCaptureVideoPreviewLayer>();
    layer->setBackgroundColor(UIColor::blackColor());
    if (session)
        session->addPreviewLayer(layer);
    return layer;
}

void AVCaptureVideoPreviewLayer::setVideoGravity(const std::string& gravity)
{
    if (m_gravity == gravity)
        return;
    m_gravity = gravity;
    changed();
}

CGPoint AVCaptureVideoPreviewLayer::captureDevicePointOfInterestForPoint(CGPoint point) const
{
    const CGSize size = bounds().size;
    // An empty layer answers the centre, which avoids dividing by zero.
    if (size.width <= 0 || size.height <= 0)
        return {0.5, 0.5};
    // On a 300 x 600 layer the top right corner (300, 0) gives (0, 0), and (75, 300) gives (0.5,
    // 0.75).
    return {point.y / size.height, 1.0 - point.x / size.width};
}

void AVCaptureVideoPreviewLayer::showPicture(const std::shared_ptr<UIImage>& picture)
{
    if (m_picture == picture)
        return;
    m_picture = picture;
    changed();
}

void AVCaptureVideoPreviewLayer::drawInContext(CGContextRef context) const
{
    CALayer::drawInContext(context);
    cairo_t* cr = CGContextGetCairo(context);
    if (!m_picture)
        return;
    const CGSize size = bounds().size;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_clip(cr);
    // A quarter turn clockwise: the frame's width runs down the screen.
    cairo_translate(cr, size.width, 0);
    // With the shift before it, a frame point (x, y) lands at (width - y, x) on the layer.
    cairo_rotate(cr, M_PI / 2);
    const auto mode = m_gravity == AVLayerVideoGravityResizeAspectFill ? UIViewContentMode::ScaleAspectFill
                                                                       : UIViewContentMode::ScaleAspectFit;
    // Width and height change places because the rectangle is measured in the turned axes.
    ImageDrawing::draw(context, *m_picture, CGRectMake(0, 0, size.height, size.width), mode);
    cairo_restore(cr);
}
