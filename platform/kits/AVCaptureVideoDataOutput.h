#pragma once

#include "AVCaptureVideoDataOutputSampleBufferDelegate.h"
#include "Dispatch.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// Hands a capture session's frames to its delegate on a serial queue. With late frames discarded
// (the default) a frame that arrives while the delegate still works on the previous one is dropped.
// The delegate is held only while it works and is let go on the main queue, so a screen never
// ends on the frame queue.
class AVCaptureVideoDataOutput : public std::enable_shared_from_this<AVCaptureVideoDataOutput> {
public:
    static std::shared_ptr<AVCaptureVideoDataOutput> create() { return std::make_shared<AVCaptureVideoDataOutput>(); }

    bool alwaysDiscardsLateVideoFrames() const { return m_discardsLateFrames; }
    void setAlwaysDiscardsLateVideoFrames(bool discards) { m_discardsLateFrames = discards; }
    uint32_t pixelFormatType() const { return m_pixelFormat; }
    // Only kCVPixelFormatType_32BGRA is offered.
    void setVideoSettings(uint32_t pixelFormatType);

    void setSampleBufferDelegate(std::weak_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> delegate,
                                 dispatch_queue_t queue);

    // Used by the session: a frame for the delegate while `stillRunning` holds.
    void deliverFrame(const CMSampleBufferRef& frame, std::function<bool()> stillRunning);
    long deliveredFrameCount() const { return m_delivered.load(); }
    long droppedFrameCount() const { return m_dropped.load(); }

private:
    std::atomic<bool> m_discardsLateFrames{true};
    uint32_t m_pixelFormat = kCVPixelFormatType_32BGRA;
    std::mutex m_mutex;
    std::weak_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> m_delegate;
    dispatch_queue_t m_queue;
    std::atomic<int> m_inFlight{0};
    std::atomic<long> m_delivered{0};
    std::atomic<long> m_dropped{0};
};
