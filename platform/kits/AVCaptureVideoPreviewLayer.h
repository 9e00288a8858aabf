#pragma once

#include "CALayer.h"

#include <memory>
#include <string>

class AVCaptureSession;
class UIImage;

inline constexpr const char* AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";

// The live picture of a capture session, drawn upright on the portrait screen: the camera's
// landscape frame turned a quarter clockwise, as the phone shows its back camera.
class AVCaptureVideoPreviewLayer : public CALayer {
public:
    static std::shared_ptr<AVCaptureVideoPreviewLayer>
    layerWithSession(const std::shared_ptr<AVCaptureSession>& session);

    const std::string& videoGravity() const { return m_gravity; }
    void setVideoGravity(const std::string& gravity);
    // A point of the layer in the camera's coordinates: (0, 0) top left to (1, 1) bottom right of
    // the landscape frame.
    CGPoint captureDevicePointOfInterestForPoint(CGPoint point) const;

    // Used by the session on the main thread.
    void showPicture(const std::shared_ptr<UIImage>& picture);
    const std::shared_ptr<UIImage>& picture() const { return m_picture; }

    void drawInContext(CGContextRef context) const override;

private:
    std::string m_gravity = AVLayerVideoGravityResizeAspect;
    std::shared_ptr<UIImage> m_picture;
};
