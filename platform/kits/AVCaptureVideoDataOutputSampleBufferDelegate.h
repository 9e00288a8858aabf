#pragma once

#include "CMSampleBuffer.h"

class AVCaptureVideoDataOutput;

// Receives the camera's frames on the queue given with the delegate.
class AVCaptureVideoDataOutputSampleBufferDelegate {
public:
    virtual ~AVCaptureVideoDataOutputSampleBufferDelegate() = default;
    virtual void captureOutput(AVCaptureVideoDataOutput* output, const CMSampleBufferRef& sampleBuffer) = 0;
};
