/*
 * Finds barcodes in camera frames and delivers them to a delegate on the queue it asked for.
 * create installs a MetadataReader as the output's own frame delegate; for each frame it calls
 * readCodes and, when something was found, report. The settings are shared between the caller's
 * thread and the reading queue, so m_settingsMutex guards them and each reader works on copies. An
 * output made without create has no reader and looks at no frames by itself.
 */
#include "AVCaptureMetadataOutput.h"

#include "BarcodeReading.h"
#include "NSLog.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes the output's frames on the reading queue and hands what it reads back to the output.
class MetadataReader : public AVCaptureVideoDataOutputSampleBufferDelegate {
public:
    explicit MetadataReader(std::weak_ptr<AVCaptureMetadataOutput> output) : m_output(std::move(output)) {}

    void captureOutput(AVCaptureVideoDataOutput*, const CMSampleBufferRef& sampleBuffer) override
    {
        // The strong pointer keeps the output alive until this frame is done; frames that arrive
        // after it is gone are dropped.
        auto output = m_output.lock();
        auto pixels = CMSampleBufferGetImageBuffer(sampleBuffer);
        if (!output || !pixels)
            return;
        // readCodes works directly on the pixels, so the lock spans the whole call and ends before
        // the result is reported.
        CVPixelBufferLockBaseAddress(pixels, kCVPixelBufferLock_ReadOnly);
        auto objects = output->readCodes(CVPixelBufferGetBaseAddress(pixels), static_cast<int>(pixels->width()),
                                         static_cast<int>(pixels->height()));
        CVPixelBufferUnlockBaseAddress(pixels, kCVPixelBufferLock_ReadOnly);
        if (!objects.empty())
            output->report(std::move(objects));
    }

private:
    // Weak because the output holds the reader in m_reader; a strong pointer back would keep both
    // alive for good.
    std::weak_ptr<AVCaptureMetadataOutput> m_output;
};

struct Kind {
    const char* type;
    int format;
};

// Pairs each type name with the format bit of the barcode reader. readCodes uses it both ways, so
// a new type needs an entry here and one in availableMetadataObjectTypes.
constexpr Kind kKinds[] = {{AVMetadataObjectTypeEAN13Code, kTravonixCodeEAN13},
                           {AVMetadataObjectTypeEAN8Code, kTravonixCodeEAN8},
                           {AVMetadataObjectTypeCode128Code, kTravonixCodeCode128},
                           {AVMetadataObjectTypeQRCode, kTravonixCodeQR}};

} // namespace

std::shared_ptr<AVCaptureMetadataOutput> AVCaptureMetadataOutput::create()
{
    auto output = std::make_shared<AVCaptureMetadataOutput>();
    // Needs the finished shared_ptr to make the reader's weak pointer, which is why this is not
    // done in a constructor.
    output->m_reader = std::make_shared<MetadataReader>(output);
    output->setSampleBufferDelegate(output->m_reader, dispatch_queue_create("metadataQueue"));
    return output;
}

void AVCaptureMetadataOutput::setMetadataObjectsDelegate(std::weak_ptr<AVCaptureMetadataOutputObjectsDelegate> delegate,
                                                         dispatch_queue_t queue)
{
    std::lock_guard lock(m_settingsMutex);
    // Delegate and queue change under one lock, so report never pairs a new delegate with an old
    // queue.
    m_objectsDelegate = std::move(delegate);
    m_objectsQueue = std::move(queue);
}

std::vector<std::string> AVCaptureMetadataOutput::availableMetadataObjectTypes()
{
    return {AVMetadataObjectTypeEAN13Code, AVMetadataObjectTypeEAN8Code, AVMetadataObjectTypeCode128Code,
            AVMetadataObjectTypeQRCode};
}

std::vector<std::string> AVCaptureMetadataOutput::metadataObjectTypes() const
{
    std::lock_guard lock(m_settingsMutex);
    return m_types;
}

void AVCaptureMetadataOutput::setMetadataObjectTypes(const std::vector<std::string>& types)
{
    const auto available = availableMetadataObjectTypes();
    for (const auto& type : types)
        if (std::find(available.begin(), available.end(), type) == available.end())
            NSProgrammerError("AVCaptureMetadataOutput: unsupported metadata object type " + type);
    // Taken after the check, so the mutex is not held while an error is raised.
    std::lock_guard lock(m_settingsMutex);
    m_types = types;
}

CGRect AVCaptureMetadataOutput::rectOfInterest() const
{
    std::lock_guard lock(m_settingsMutex);
    return m_rectOfInterest;
}

void AVCaptureMetadataOutput::setRectOfInterest(CGRect rect)
{
    std::lock_guard lock(m_settingsMutex);
    m_rectOfInterest = rect;
}

std::vector<AVMetadataMachineReadableCodeObject> AVCaptureMetadataOutput::readCodes(const uint8_t* bgra, int width,
                                                                                    int height) const
{
    std::vector<AVMetadataMachineReadableCodeObject> objects;
    // The types and the area are copied through getters that lock, so a change made during a
    // reading counts from the next frame on.
    const auto types = metadataObjectTypes();
    const CGRect area = rectOfInterest();
    if (!bgra || width <= 0 || height <= 0 || types.empty())
        return objects;
    // Joins the wanted types into one bit mask; names that kKinds does not list add nothing.
    int formats = 0;
    for (const auto& kind : kKinds)
        if (std::find(types.begin(), types.end(), kind.type) != types.end())
            formats |= kind.format;
    // The area is given in fractions of the frame and widened to whole pixels. At width 1280, x
    // 0.33 and width 0.33 give floor(422.4) = 422 and ceil(844.8) = 845, an area 423 pixels wide.
    const int left = std::clamp(static_cast<int>(std::floor(area.origin.x * width)), 0, width);
    const int top = std::clamp(static_cast<int>(std::floor(area.origin.y * height)), 0, height);
    // Clamped from left upwards, so a negative width gives an empty area, which the check below
    // turns away.
    const int right = std::clamp(static_cast<int>(std::ceil((area.origin.x + area.size.width) * width)), left, width);
    const int bottom =
        std::clamp(static_cast<int>(std::ceil((area.origin.y + area.size.height) * height)), top, height);
    if (right <= left || bottom <= top)
        return objects;
    BarcodeReading::Code code;
    // At most one code is taken from a frame, so the result holds one object or none.
    if (BarcodeReading::read(bgra, width, height, {left, top, right - left, bottom - top}, formats, true, code)) {
        AVMetadataMachineReadableCodeObject object;
        for (const auto& kind : kKinds)
            if (kind.format == code.format)
                object.type = kind.type;
        object.stringValue = code.text;
        const int minX = std::min(right, code.minX), maxX = std::max(left, code.maxX);
        const int minY = std::min(bottom, code.minY), maxY = std::max(top, code.maxY);
        // Divided by the size of the whole frame and not of the area, so the bounds use the same
        // fractions as rectOfInterest: pixel 320 of 1280 becomes 0.25.
        object.bounds = CGRectMake(double(minX) / width, double(minY) / height, double(maxX - minX) / width,
                                   double(maxY - minY) / height);
        objects.push_back(std::move(object));
    }
    return objects;
}

void AVCaptureMetadataOutput::report(std::vector<AVMetadataMachineReadableCodeObject> objects)
{
    // Copied out under the lock so that it is free again before anything is dispatched.
    std::weak_ptr<AVCaptureMetadataOutputObjectsDelegate> delegate;
    dispatch_queue_t queue;
    {
        std::lock_guard lock(m_settingsMutex);
        delegate = m_objectsDelegate;
        queue = m_objectsQueue;
    }
    // Until setMetadataObjectsDelegate has given a queue, whatever was read is dropped.
    if (!queue)
        return;
    // The block holds this pointer, so the output outlives the wait in the queue and the delegate
    // gets a valid sender.
    auto self = std::static_pointer_cast<AVCaptureMetadataOutput>(shared_from_this());
    dispatch_async(queue, [self, delegate, objects = std::move(objects)] {
        // The delegate is looked up when the block runs, so one destroyed after the dispatch is
        // simply not called.
        if (auto strong = delegate.lock())
            strong->captureOutput(self.get(), objects);
    });
}
