/*
 * Checks for a device and for camera access once, when the input is made; a later change of the
 * access status leaves existing inputs as they are.
 */
#include "AVCaptureDeviceInput.h"

std::shared_ptr<AVCaptureDeviceInput>
AVCaptureDeviceInput::deviceInputWithDevice(const std::shared_ptr<AVCaptureDevice>& device, NSError* error)
{
    if (!device ||
        AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo) != AVAuthorizationStatus::Authorized) {
        if (error)
            *error = NSError::make("AVFoundationErrorDomain", -11852, "Cannot use the camera");
        return nullptr;
    }
    return std::make_shared<AVCaptureDeviceInput>(device);
}
