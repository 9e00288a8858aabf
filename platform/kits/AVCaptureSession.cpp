/*
 * Drives capture as a chain of one-shot timers on the main run loop: startRunning schedules the
 * first frame, and frameDue hands one frame to the outputs and the picture to the previews, then
 * schedules the next. An effective start or stop raises the generation number, so a timer or
 * queued frame carrying an older number does nothing. frameDue copies the lists under the mutex
 * and releases it before calling devices, outputs or layers.
 */
#include "AVCaptureSession.h"

#include "AVCaptureVideoPreviewLayer.h"
#include "NSRunLoop.h"

#include <algorithm>

AVCaptureSession::~AVCaptureSession()
{
    m_running = false;
    if (m_timerId)
        NSRunLoop::mainRunLoop().cancel(m_timerId);
}

bool AVCaptureSession::canAddInput(const std::shared_ptr<AVCaptureDeviceInput>& input) const
{
    std::lock_guard lock(m_mutex);
    // Null is refused, and so is a second input; frameDue reads only the first.
    return input && m_inputs.empty();
}

void AVCaptureSession::addInput(std::shared_ptr<AVCaptureDeviceInput> input)
{
    if (!canAddInput(input))
        return;
    // Locked only after canAddInput has let the mutex go, as std::mutex cannot be taken twice by
    // one thread.
    std::lock_guard lock(m_mutex);
    m_inputs.push_back(std::move(input));
}

bool AVCaptureSession::canAddOutput(const std::shared_ptr<AVCaptureVideoDataOutput>& output) const
{
    std::lock_guard lock(m_mutex);
    return output && std::find(m_outputs.begin(), m_outputs.end(), output) == m_outputs.end();
}

void AVCaptureSession::addOutput(std::shared_ptr<AVCaptureVideoDataOutput> output)
{
    if (!canAddOutput(output))
        return;
    std::lock_guard lock(m_mutex);
    m_outputs.push_back(std::move(output));
}

std::vector<std::shared_ptr<AVCaptureDeviceInput>> AVCaptureSession::inputs() const
{
    std::lock_guard lock(m_mutex);
    return m_inputs;
}

void AVCaptureSession::addPreviewLayer(const std::shared_ptr<AVCaptureVideoPreviewLayer>& layer)
{
    std::lock_guard lock(m_mutex);
    m_previewLayers.push_back(layer);
}

void AVCaptureSession::setFrameRate(double framesPerSecond)
{
    std::lock_guard lock(m_mutex);
    // Zero and negative rates leave the old one in place, because the frame interval is 1.0 /
    // m_frameRate.
    if (framesPerSecond > 0)
        m_frameRate = framesPerSecond;
}

void AVCaptureSession::startRunning()
{
    // A start while running does nothing, so a second chain of timers is not begun.
    if (m_running.exchange(true))
        return;
    // After start (1), stop (2) and start (3), a leftover timer of generation 1 no longer matches
    // and ends its chain.
    const uint64_t generation = ++m_generation;
    double interval = 0;
    {
        std::lock_guard lock(m_mutex);
        interval = 1.0 / m_frameRate;
    }
    scheduleFrame(generation, NSRunLoop::mainRunLoop().now() + interval);
}

void AVCaptureSession::stopRunning()
{
    if (!m_running.exchange(false))
        return;
    ++m_generation;
    uint64_t timer = 0;
    {
        std::lock_guard lock(m_mutex);
        // Takes the id and leaves 0 behind, so the cancelling happens outside the lock.
        std::swap(timer, m_timerId);
    }
    if (timer)
        NSRunLoop::mainRunLoop().cancel(timer);
}

void AVCaptureSession::scheduleFrame(uint64_t generation, double fireTime)
{
    // Held weakly, so a pending timer does not keep the session alive.
    std::weak_ptr<AVCaptureSession> weak = weak_from_this();
    const auto id = NSRunLoop::mainRunLoop().schedule(fireTime, [weak, generation, fireTime] {
        if (auto self = weak.lock())
            self->frameDue(generation, fireTime);
    });
    std::lock_guard lock(m_mutex);
    m_timerId = id;
}

// On the main thread: one frame to every output and the picture to the previews, then the next.
void AVCaptureSession::frameDue(uint64_t generation, double time)
{
    if (!m_running || generation != m_generation)
        return;
    std::vector<std::shared_ptr<AVCaptureDeviceInput>> inputs;
    std::vector<std::shared_ptr<AVCaptureVideoDataOutput>> outputs;
    std::vector<std::shared_ptr<AVCaptureVideoPreviewLayer>> layers;
    double interval = 0;
    {
        std::lock_guard lock(m_mutex);
        inputs = m_inputs;
        outputs = m_outputs;
        for (const auto& weak : m_previewLayers)
            if (auto layer = weak.lock())
                layers.push_back(layer);
        interval = 1.0 / m_frameRate;
    }
    if (!inputs.empty()) {
        const auto& device = inputs.front()->device();
        auto pixels = device->frameAtTime(time);
        // Without pixels the outputs get nothing this time, but the previews are still updated.
        if (pixels) {
            auto frame = std::make_shared<const CMSampleBuffer>(pixels, time);
            std::weak_ptr<AVCaptureSession> weak = weak_from_this();
            for (const auto& output : outputs)
                output->deliverFrame(frame, [weak, generation] {
                    // Asked again on the output's queue, since the session may have stopped or
                    // gone while the frame waited.
                    auto self = weak.lock();
                    return self && self->m_running && self->m_generation == generation;
                });
        }
        auto picture = device->pictureAtTime(time);
        for (const auto& layer : layers)
            layer->showPicture(picture);
    }
    // Counted from the due time and not from now, so delays do not add up: at 30 a second, a frame
    // due at 2.000 is followed by one due at about 2.033.
    scheduleFrame(generation, time + interval);
}
