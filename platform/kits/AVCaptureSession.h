#pragma once

#include "AVCaptureDeviceInput.h"
#include "AVCaptureVideoDataOutput.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AVCaptureVideoPreviewLayer;

inline constexpr const char* AVCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";

// Runs the camera: while running, its input's frames reach its outputs at the frame rate, on the
// main run loop's clock (a manual clock in tests), and its preview layers show the live picture.
// Starting and stopping are safe from any thread; a frame already queued is not delivered once
// the session has stopped.
class AVCaptureSession : public std::enable_shared_from_this<AVCaptureSession> {
public:
    static std::shared_ptr<AVCaptureSession> create() { return std::make_shared<AVCaptureSession>(); }
    ~AVCaptureSession();

    const std::string& sessionPreset() const { return m_preset; }
    void setSessionPreset(const std::string& preset) { m_preset = preset; }

    bool canAddInput(const std::shared_ptr<AVCaptureDeviceInput>& input) const;
    void addInput(std::shared_ptr<AVCaptureDeviceInput> input);
    bool canAddOutput(const std::shared_ptr<AVCaptureVideoDataOutput>& output) const;
    void addOutput(std::shared_ptr<AVCaptureVideoDataOutput> output);
    std::vector<std::shared_ptr<AVCaptureDeviceInput>> inputs() const;

    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_running.load(); }

    // Frames per second (30 by default).
    double frameRate() const { return m_frameRate; }
    void setFrameRate(double framesPerSecond);

    // Used by AVCaptureVideoPreviewLayer.
    void addPreviewLayer(const std::shared_ptr<AVCaptureVideoPreviewLayer>& layer);

private:
    void scheduleFrame(uint64_t generation, double fireTime);
    void frameDue(uint64_t generation, double time);

    std::string m_preset;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<AVCaptureDeviceInput>> m_inputs;
    std::vector<std::shared_ptr<AVCaptureVideoDataOutput>> m_outputs;
    std::vector<std::weak_ptr<AVCaptureVideoPreviewLayer>> m_previewLayers;
    std::atomic<bool> m_running{false};
    std::atomic<uint64_t> m_generation{0};
    uint64_t m_timerId = 0;
    double m_frameRate = 30;
};
