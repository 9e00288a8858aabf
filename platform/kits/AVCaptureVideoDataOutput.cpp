/*
 * Passes frames to the delegate on its queue and counts what became of them. m_inFlight rises
 * before a block is queued and falls once the delegate has returned, so a count above zero marks
 * the next frame as late.
 */
#include "AVCaptureVideoDataOutput.h"

#include "NSLog.h"

void AVCaptureVideoDataOutput::setVideoSettings(uint32_t pixelFormatType)
{
    if (pixelFormatType != kCVPixelFormatType_32BGRA)
        NSProgrammerError("AVCaptureVideoDataOutput: only 32-bit BGRA frames are offered");
    m_pixelFormat = kCVPixelFormatType_32BGRA;
}

void AVCaptureVideoDataOutput::setSampleBufferDelegate(
    std::weak_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> delegate, dispatch_queue_t queue)
{
    std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
    m_queue = std::move(queue);
}

void AVCaptureVideoDataOutput::deliverFrame(const CMSampleBufferRef& frame, std::function<bool()> stillRunning)
{
    std::weak_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> delegate;
    dispatch_queue_t queue;
    {
        std::lock_guard lock(m_mutex);
        delegate = m_delegate;
        queue = m_queue;
    }
    // With nobody to hear it, a frame counts neither as delivered nor as dropped.
    if (!queue || delegate.expired())
        return;
    if (m_discardsLateFrames && m_inFlight.load() > 0) {
        m_dropped.fetch_add(1);
        return;
    }
    m_inFlight.fetch_add(1);
    auto self = shared_from_this();
    dispatch_async(queue, [self, frame, delegate, stillRunning = std::move(stillRunning)] {
        auto strong = delegate.lock();
        // An empty stillRunning counts as yes.
        if (strong && (!stillRunning || stillRunning())) {
            self->m_delivered.fetch_add(1);
            strong->captureOutput(self.get(), frame);
        }
        self->m_inFlight.fetch_sub(1);
        // The reference is moved into the main queue's block, so if it is the last one the
        // delegate is destroyed there.
        if (strong)
            dispatch_async(dispatch_get_main_queue(), [strong = std::move(strong)] {});
    });
}
