#pragma once

#include "AVCaptureMetadataOutputObjectsDelegate.h"
#include "AVCaptureVideoDataOutput.h"
#include "Dispatch.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Reads bar codes and QR codes in a capture session's frames: added to a session like a video
// output, it looks for the chosen code kinds inside its area of interest on a queue of its own
// and tells its delegate, on the delegate's queue, of every frame in which it found some.
class AVCaptureMetadataOutput : public AVCaptureVideoDataOutput {
public:
    static std::shared_ptr<AVCaptureMetadataOutput> create();

    void setMetadataObjectsDelegate(std::weak_ptr<AVCaptureMetadataOutputObjectsDelegate> delegate,
                                    dispatch_queue_t queue);
    // EAN-13, EAN-8, Code 128 and QR.
    static std::vector<std::string> availableMetadataObjectTypes();
    std::vector<std::string> metadataObjectTypes() const;
    // Kinds outside the available ones are a programmer error.
    void setMetadataObjectTypes(const std::vector<std::string>& types);
    // The part of the frame searched, normalised to the landscape frame; the whole frame by default.
    CGRect rectOfInterest() const;
    void setRectOfInterest(CGRect rect);

    // The codes of the chosen kinds found in one BGRA picture inside the area of interest.
    std::vector<AVMetadataMachineReadableCodeObject> readCodes(const uint8_t* bgra, int width, int height) const;

    // Used by its reader on the reading queue.
    void report(std::vector<AVMetadataMachineReadableCodeObject> objects);

private:
    mutable std::mutex m_settingsMutex;
    std::weak_ptr<AVCaptureMetadataOutputObjectsDelegate> m_objectsDelegate;
    dispatch_queue_t m_objectsQueue;
    std::vector<std::string> m_types;
    CGRect m_rectOfInterest = CGRectMake(0, 0, 1, 1);
    std::shared_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> m_reader;
};
