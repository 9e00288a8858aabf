#pragma once

#include "AVMetadataMachineReadableCodeObject.h"

#include <vector>

class AVCaptureMetadataOutput;

// Hears the codes that a metadata output read, on the queue given with the delegate.
class AVCaptureMetadataOutputObjectsDelegate {
public:
    virtual ~AVCaptureMetadataOutputObjectsDelegate() = default;
    virtual void captureOutput(AVCaptureMetadataOutput* output,
                               const std::vector<AVMetadataMachineReadableCodeObject>& metadataObjects) = 0;
};
