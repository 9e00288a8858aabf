#pragma once

#include "AVCaptureDevice.h"
#include "AVCaptureVideoDataOutputSampleBufferDelegate.h"
#include "CameraViewControllerDelegate.h"
#include "CertificateType.h"
#include "UIViewController.h"

#include <atomic>
#include <memory>
#include <mutex>

class AVCaptureDeviceInput;
class AVCaptureSession;
class AVCaptureVideoDataOutput;
class AVCaptureVideoPreviewLayer;
class CAShapeLayer;
class CardRecognizer;
class NSTimer;
class ScanCardOverView;
class UIButton;

// The card scanner: the back camera's live picture under a dimmed veil with a clear card frame.
// Frames are watched on the serial queue "cameraQueue" until the card's four edges were seen in
// five counted frames and the picture is sharp; then the recognition kit reads the card on the
// main thread, the delegate gets {"姓名", "证件号"} once, and the screen pops.
class CameraViewController : public UIViewController, public AVCaptureVideoDataOutputSampleBufferDelegate {
public:
    // The kind of card to read.
    struct Input {
        std::shared_ptr<CertificateType> certificate{};
    };
    static std::shared_ptr<CameraViewController> create(Input input);
    ~CameraViewController() override;

    // Gets what was read.
    void setDelegate(std::weak_ptr<CameraViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    // AVCaptureVideoDataOutputSampleBufferDelegate (on "cameraQueue")
    void captureOutput(AVCaptureVideoDataOutput* output, const CMSampleBufferRef& sampleBuffer) override;

    // For tests
    const std::shared_ptr<AVCaptureSession>& session() const { return m_session; }
    const std::shared_ptr<AVCaptureVideoPreviewLayer>& preview() const { return m_preview; }
    const std::shared_ptr<NSTimer>& focusTimer() const { return m_timer; }
    const std::shared_ptr<CertificateType>& certificate() const { return m_input.certificate; }

private:
    const std::shared_ptr<ScanCardOverView>& overlay() const { return m_overlay; }
    std::shared_ptr<CardRecognizer> recognizer() const;

    // The kit object, made on a background thread and read on the frame queue.
    struct RecognizerSlot {
        std::mutex mutex;
        std::shared_ptr<CardRecognizer> recognizer;
    };

    void initRecog();
    void initialize();
    void createCameraView();
    void drawShapeLayer();
    void readyToRecog();
    void fouceMode();
    std::shared_ptr<AVCaptureDevice> cameraWithPosition(AVCaptureDevicePosition position);
    void backAction();
    void startObserving();
    void stopObserving();
    void stopTimer();
    void showEdges(bool found);
    void watchCardFrame(const uint8_t* pixels, int width, int height, CardRecognizer& kit);
    void watchMRZFrame(const uint8_t* pixels, int width, int height, CardRecognizer& kit);

    Input m_input;
    std::weak_ptr<CameraViewControllerDelegate> m_delegate;
    std::shared_ptr<AVCaptureSession> m_session;
    std::shared_ptr<AVCaptureDeviceInput> m_captureInput;
    std::shared_ptr<AVCaptureVideoDataOutput> m_output;
    std::shared_ptr<AVCaptureVideoPreviewLayer> m_preview;
    std::shared_ptr<RecognizerSlot> m_recognizer = std::make_shared<RecognizerSlot>();
    std::shared_ptr<ScanCardOverView> m_overlay;
    std::shared_ptr<CAShapeLayer> m_veil;
    std::shared_ptr<UIButton> m_backButton;
    std::shared_ptr<AVCaptureDevice> m_device;
    std::shared_ptr<NSTimer> m_timer;
    std::vector<long> m_observers;
    bool m_phaseFocus = false;
    bool m_answered = false;
    int m_typeCode = 0; // fixed at load, read on the frame queue

    // The lens position reported by the camera (any thread) and the one the frame queue last saw.
    std::shared_ptr<std::atomic<float>> m_lensPosition = std::make_shared<std::atomic<float>>(0.0F);
    float m_lastLensPosition = 0;
    // Frame queue only.
    int m_confirmCount = 0;
    int m_maxCount = 5;
    std::atomic<int> m_mrzType{0};
};
