#pragma once

#include "CVPixelBuffer.h"

// One video frame as the camera delivers it: its pixel buffer and its time on the clock.
class CMSampleBuffer {
public:
    CMSampleBuffer(CVPixelBufferRef imageBuffer, double presentationTime)
        : m_imageBuffer(std::move(imageBuffer)), m_presentationTime(presentationTime)
    {
    }
    const CVPixelBufferRef& imageBuffer() const { return m_imageBuffer; }
    double presentationTime() const { return m_presentationTime; }

private:
    CVPixelBufferRef m_imageBuffer;
    double m_presentationTime;
};

using CMSampleBufferRef = std::shared_ptr<const CMSampleBuffer>;

inline CVImageBufferRef CMSampleBufferGetImageBuffer(const CMSampleBufferRef& sampleBuffer)
{
    return sampleBuffer ? sampleBuffer->imageBuffer() : nullptr;
}
