#pragma once

#include "AVCaptureDevice.h"

// A camera as the input of a capture session.
class AVCaptureDeviceInput {
public:
    // nullptr (with an error) without a device or without camera access.
    static std::shared_ptr<AVCaptureDeviceInput> deviceInputWithDevice(const std::shared_ptr<AVCaptureDevice>& device,
                                                                       NSError* error = nullptr);
    explicit AVCaptureDeviceInput(std::shared_ptr<AVCaptureDevice> device) : m_device(std::move(device)) {}

    const std::shared_ptr<AVCaptureDevice>& device() const { return m_device; }

private:
    std::shared_ptr<AVCaptureDevice> m_device;
};
