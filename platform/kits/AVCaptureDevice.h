#pragma once

#include "CVPixelBuffer.h"
#include "NSError.h"
#include "UIGeometry.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class UIImage;

inline constexpr const char* AVMediaTypeVideo = "vide";

enum class AVAuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };
enum class AVCaptureDevicePosition { Unspecified, Back, Front };
enum class AVCaptureFocusMode { Locked, AutoFocus, ContinuousAutoFocus };
enum class AVCaptureAutoFocusSystem { None, ContrastDetection, PhaseDetection };

struct AVCaptureDeviceFormat {
    AVCaptureAutoFocusSystem autoFocusSystem = AVCaptureAutoFocusSystem::ContrastDetection;
};

// A camera of the stand-in phone. The back camera "sees" pictures: the files or the folder named
// with setScenePictures/setSceneFolder (or $TRAVONIX_CAMERA), one after another, each for a few
// seconds of the clock; its frames are those pictures filled into 1280 x 720 BGRA. Focus requests
// are recorded; the lens position moves when the test or the shell says so.
class AVCaptureDevice : public std::enable_shared_from_this<AVCaptureDevice> {
public:
    using Observer = std::function<void(const std::string& keyPath, double newValue)>;

    static AVAuthorizationStatus authorizationStatusForMediaType(const std::string& mediaType);
    static std::vector<std::shared_ptr<AVCaptureDevice>> devicesWithMediaType(const std::string& mediaType);
    static std::shared_ptr<AVCaptureDevice> defaultDeviceWithMediaType(const std::string& mediaType);

    AVCaptureDevicePosition position() const { return m_position; }
    const AVCaptureDeviceFormat& activeFormat() const { return m_format; }

    bool isFocusModeSupported(AVCaptureFocusMode mode) const;
    bool isFocusPointOfInterestSupported() const { return m_position == AVCaptureDevicePosition::Back; }
    // Fails (with an error) while the stand-in is told to refuse the lock.
    bool lockForConfiguration(NSError* error = nullptr);
    void unlockForConfiguration();
    bool isLockedForConfiguration() const;
    CGPoint focusPointOfInterest() const;
    void setFocusPointOfInterest(CGPoint point);
    AVCaptureFocusMode focusMode() const;
    void setFocusMode(AVCaptureFocusMode mode);
    bool isAdjustingFocus() const;
    float lensPosition() const;

    // Key-value observation of "adjustingFocus" and "lensPosition": the observer hears each new
    // value on the thread that changed it. Returns a token for removeObserver.
    long addObserver(const std::string& keyPath, Observer observer);
    void removeObserver(long token);

    // The frame the camera sees at `time` (seconds of the clock); nullptr for a front camera.
    CVPixelBufferRef frameAtTime(double time);
    // The picture behind that frame (the preview draws it).
    std::shared_ptr<UIImage> pictureAtTime(double time);

    // --- The stand-in's controls (tests and the desktop shell).
    static void setAuthorizationStatus(AVAuthorizationStatus status);
    // Pictures the back camera sees in turn, each for `secondsPerPicture`.
    static void setScenePictures(std::vector<std::string> paths, double secondsPerPicture = 3.0);
    // Every PNG or JPEG picture of the folder, by name.
    static void setSceneFolder(const std::string& folder, double secondsPerPicture = 3.0);
    // Fresh devices: authorised, contrast-detection focus, the scene of $TRAVONIX_CAMERA (or none).
    static void reset();
    static constexpr int kFrameWidth = 1280;
    static constexpr int kFrameHeight = 720;

    void setAutoFocusSystem(AVCaptureAutoFocusSystem system);
    void setLensPosition(float position);
    void setAdjustingFocus(bool adjusting);
    void setRefusesConfigurationLock(bool refuses);
    // How often focus was set to a point (tests of the focus retry).
    long focusRequestCount() const;

    explicit AVCaptureDevice(AVCaptureDevicePosition position);

private:
    void notify(const std::string& keyPath, double value);

    const AVCaptureDevicePosition m_position;
    AVCaptureDeviceFormat m_format;
    mutable std::mutex m_mutex;
    bool m_locked = false;
    bool m_refusesLock = false;
    CGPoint m_focusPoint{0.5, 0.5};
    AVCaptureFocusMode m_focusMode = AVCaptureFocusMode::ContinuousAutoFocus;
    bool m_adjustingFocus = false;
    float m_lensPosition = 0;
    long m_focusRequests = 0;
    long m_nextObserver = 1;
    std::map<long, std::pair<std::string, Observer>> m_observers;
};
