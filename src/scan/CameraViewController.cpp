/*
 * Scans a document with the camera: frames are examined until one is good enough, then the
 * recognition kit reads it and the delegate receives the texts as JSON. captureOutput works on the
 * camera queue and passes each frame to the card or the zone watcher; when satisfied, either one
 * stops the session and queues readyToRecog on the main thread, which answers and leaves the
 * screen or restarts the session. The kit is made on a background thread and reached through a
 * slot guarded by a mutex. Focus timer and device observers start on appearance and end on
 * disappearance.
 */
#include "CameraViewController.h"

#include "AVCaptureDeviceInput.h"
#include "AVCaptureSession.h"
#include "AVCaptureVideoDataOutput.h"
#include "AVCaptureVideoPreviewLayer.h"
#include "CAShapeLayer.h"
#include "CardRecognizer.h"
#include "Dispatch.h"
#include "NSBundle.h"
#include "NSFileManager.h"
#include "NSLog.h"
#include "NSTimer.h"
#include "ScanCardOverView.h"
#include "UIAlertView.h"
#include "UIBezierPath.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "WeakSelf.h"
#include "ui/Palette.h"

#include <filesystem>

namespace {

// Region of interest in the 1280 x 720 frame: left, top, right, bottom.
constexpr int kRoiLeft = 225, kRoiTop = 100, kRoiRight = 1024, kRoiBottom = 618;

// Where the kit keeps the name and the number among its results; the positions differ by document
// type.
struct FieldIndexes {
    int name;
    int number;
};

// For a passport the name is field 2 and the number field 13. Types without an entry give no
// value, so readyToRecog adds no texts and goes on scanning.
std::optional<FieldIndexes> fieldIndexesForType(int typeCode)
{
    switch (typeCode) {
    case CertificateType::kIDCard:
        return FieldIndexes{1, 6};
    case CertificateType::kPassport:
        return FieldIndexes{2, 13};
    case CertificateType::kHongKongMacaoPermit:
        return FieldIndexes{2, 1};
    default:
        return std::nullopt;
    }
}

// A missing table, a missing key and a value that is not a string all give an empty text, so
// callers need no error path.
std::string localizedString(const std::string& key)
{
    const auto table = NSBundle::mainBundle().plistResource("Localizable");
    if (!table || !table->is_object())
        return "";
    const auto found = table->find(key);
    return found != table->end() && found->is_string() ? found->get<std::string>() : "";
}

} // namespace

std::shared_ptr<CameraViewController> CameraViewController::create(Input input)
{
    auto camera = std::make_shared<CameraViewController>();
    camera->m_input = std::move(input);
    return camera;
}

// Repeats the clean-up of the disappearance callbacks for a controller destroyed without them;
// after a normal disappearance there are no observers or timer left to remove.
CameraViewController::~CameraViewController()
{
    if (m_session)
        m_session->stopRunning();
    stopObserving();
    stopTimer();
}

std::shared_ptr<CardRecognizer> CameraViewController::recognizer() const
{
    // The lock covers just the copying of the pointer. The caller's copy keeps the kit alive while
    // it is used, and is null until initRecog has stored one.
    std::lock_guard lock(m_recognizer->mutex);
    return m_recognizer->recognizer;
}

void CameraViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    m_confirmCount = 0;
    m_maxCount = 5;
    // Must be set before the three calls below: initRecog copies it for its thread, and
    // createCameraView chooses the overlay by it.
    m_typeCode = m_input.certificate ? m_input.certificate->typeCode() : 0;
    initRecog();
    initialize();
    createCameraView();
}

// Makes the kit on a background thread; frames that come before it are ignored.
void CameraViewController::initRecog()
{
    const int typeCode = m_typeCode;
    // Captures the shared slot and a copy of the type instead of the controller, which may be gone
    // before the kit is ready.
    dispatch_async(dispatch_get_global_queue(), [slot = m_recognizer, typeCode] {
        auto kit = std::make_shared<CardRecognizer>();
        const int status = kit->initRecognizer();
        if (status != CardRecognizer::kOK)
            NSLog("Card recognition: initialisation failed with " + std::to_string(status));
        kit->setROI(kRoiLeft, kRoiTop, kRoiRight, kRoiBottom);
        kit->setSideCheck(typeCode);
        kit->setRegionValidityDetection(1);
        kit->setRotate180Detection(1);
        kit->setIDCardTypeDetection(1);
        // Stored only after all settings are made, so the camera queue cannot meet a
        // half-configured kit.
        std::lock_guard lock(slot->mutex);
        slot->recognizer = std::move(kit);
    });
}

void CameraViewController::initialize()
{
    const auto status = AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo);
    // Returning here leaves m_session null, which is why the appearance callbacks and the
    // destructor test it.
    if (status == AVAuthorizationStatus::Restricted || status == AVAuthorizationStatus::Denied) {
        UIAlertView::create(localizedString("allowCamera"), "", {}, "OK")->show();
        return;
    }
    m_session = AVCaptureSession::create();
    // The region of interest is given in pixels of this frame size: 225 to 1024 across and 100 to
    // 618 down, an area of 799 x 518. Another preset would need other constants.
    m_session->setSessionPreset(AVCaptureSessionPreset1280x720);
    m_device = cameraWithPosition(AVCaptureDevicePosition::Back);
    NSError error;
    m_captureInput = AVCaptureDeviceInput::deviceInputWithDevice(m_device, &error);
    if (m_captureInput)
        m_session->addInput(m_captureInput);
    else
        NSLog("Camera: " + error.localizedDescription);

    m_output = AVCaptureVideoDataOutput::create();
    // Frames that arrive while an earlier one is being examined are dropped instead of queuing up
    // behind it.
    m_output->setAlwaysDiscardsLateVideoFrames(true);
    m_output->setVideoSettings(kCVPixelFormatType_32BGRA);
    // The queue is serial, so frames are handled one at a time and the watchers' counters need no
    // lock. The weak reference keeps the output from owning the controller.
    m_output->setSampleBufferDelegate(weakSelf(this), dispatch_queue_create("cameraQueue"));
    m_session->addOutput(m_output);

    // Decides how focus is handled: with phase detection the lens position is observed, otherwise
    // viewWillAppear starts a timer that refocuses.
    m_phaseFocus = m_device && m_device->activeFormat().autoFocusSystem == AVCaptureAutoFocusSystem::PhaseDetection;

    m_preview = AVCaptureVideoPreviewLayer::layerWithSession(m_session);
    m_preview->setFrame(view()->bounds());
    m_preview->setVideoGravity(AVLayerVideoGravityResizeAspectFill);
    view()->layer()->addSublayer(m_preview);
    m_session->startRunning();
}

void CameraViewController::createCameraView()
{
    // The order of adding sets the stacking: the preview from initialize lies lowest, then this
    // overlay, the veil, and last the back button, which the veil would otherwise cover.
    m_overlay = ScanCardOverView::create(view()->bounds());
    m_overlay->setBackgroundColor(UIColor::clearColor());
    view()->addSubview(m_overlay);
    if (m_typeCode == CertificateType::kMachineReadableZone) {
        m_overlay->setMrz(true);
        m_overlay->setMRZBolder();
    } else {
        m_overlay->setMrz(false);
        showEdges(false);
    }
    drawShapeLayer();

    // Apart from the fixed frame for a height of 480, the button scales from a 320 x 568 layout:
    // on 375 x 667 it sits at about (11.7, 35.2) and measures about 56.3 x 20.
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    const CGRect frame = screen.height == 480 ? CGRectMake(10, 10, 48, 17)
                                              : CGRectMake(screen.width * 10 / 320, screen.height * 30 / 568,
                                                           screen.width * 48 / 320, screen.height * 17 / 568);
    m_backButton = UIButton::create(frame);
    m_backButton->setImage(UIImage::imageNamed("air_back_book"), UIControlStateNormal);
    m_backButton->addTarget(weakAction(this, &CameraViewController::backAction), UIControlEventTouchUpInside);
    view()->addSubview(m_backButton);
}

// Dims everything but the card frame.
void CameraViewController::drawShapeLayer()
{
    const CGRect bounds = view()->bounds();
    CGRect clear =
        m_typeCode == CertificateType::kMachineReadableZone ? m_overlay->mrzSmallRect() : m_overlay->smallrect();
    const double grow = UIScreen::mainScreen().scale() >= 2 ? 0.5 : 1;
    // Negative insets enlarge the opening: at scale 2 a 300 x 200 frame becomes 301 x 201, half a
    // point more on each side.
    clear = CGRectInset(clear, -grow, -grow);
    UIBezierPath path = UIBezierPath::bezierPathWithRect(bounds);
    path.appendPath(UIBezierPath::bezierPathWithRect(clear));
    m_veil = CAShapeLayer::layer();
    m_veil->setFrame(bounds);
    m_veil->setPath(path);
    // Under the even-odd rule the area inside both rectangles counts as outside the path, which
    // leaves the card frame unfilled. The default rule would fill it too when both rectangles run
    // the same way.
    m_veil->setFillRule(kCAFillRuleEvenOdd);
    m_veil->setFillColor(Palette::scannerVeilBlack());
    view()->layer()->addSublayer(m_veil);
}

void CameraViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    if (!m_session)
        return;
    // The test for an existing timer prevents a second repeating one if the screen appears again
    // before viewDidDisappear.
    if (!m_phaseFocus && !m_timer)
        m_timer =
            NSTimer::scheduledTimerWithTimeInterval(1.3, true, weakAction(this, &CameraViewController::fouceMode));
    startObserving();
    // Needed on return to the screen, because viewWillDisappear stopped the session.
    m_session->startRunning();
}

void CameraViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    view()->setBackgroundColor(UIColor::clearColor());
}

void CameraViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    stopObserving();
    if (m_session)
        m_session->stopRunning();
}

void CameraViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    stopTimer();
}

void CameraViewController::startObserving()
{
    // A filled token list means the observers are already registered; adding them again would
    // deliver each change twice.
    if (!m_device || !m_observers.empty())
        return;
    m_observers.push_back(m_device->addObserver("adjustingFocus", [](const std::string&, double) {}));
    if (m_phaseFocus) {
        // Heard on whatever thread moved the lens; only the shared number is touched.
        m_observers.push_back(
            m_device->addObserver("lensPosition", [lens = m_lensPosition](const std::string&, double value) {
                lens->store(static_cast<float>(value));
            }));
    }
}

void CameraViewController::stopObserving()
{
    if (m_device)
        for (long token : m_observers)
            m_device->removeObserver(token);
    // Emptying the list is what allows startObserving to register again at the next appearance.
    m_observers.clear();
}

void CameraViewController::stopTimer()
{
    // The run loop keeps a scheduled timer alive, so dropping the pointer alone would not stop it;
    // the reset then lets viewWillAppear make a new one.
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

// Gives the first video device at the position, or null if there is none.
std::shared_ptr<AVCaptureDevice> CameraViewController::cameraWithPosition(AVCaptureDevicePosition position)
{
    for (const auto& device : AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo))
        if (device->position() == position)
            return device;
    return nullptr;
}

// Runs on each tick of the focus timer and asks for one autofocus pass at the centre of the view.
void CameraViewController::fouceMode()
{
    auto camera = cameraWithPosition(AVCaptureDevicePosition::Back);
    if (!camera || !camera->isFocusModeSupported(AVCaptureFocusMode::AutoFocus))
        return;
    NSError error;
    // The device accepts focus changes only while its configuration is locked, so a failed lock
    // ends this attempt and the next tick tries again.
    if (!camera->lockForConfiguration(&error)) {
        NSLog("Error: " + error.localizedDescription);
        return;
    }
    const CGRect bounds = view()->bounds();
    const CGPoint centre{CGRectGetMidX(bounds), CGRectGetMidY(bounds)};
    // The device expects a point from 0 to 1 in its own coordinates, hence the conversion; without
    // a preview the middle, (0.5, 0.5), is used.
    camera->setFocusPointOfInterest(m_preview ? m_preview->captureDevicePointOfInterestForPoint(centre)
                                              : CGPoint{0.5, 0.5});
    // Set after the point, because setting the mode is what starts the focusing.
    camera->setFocusMode(AVCaptureFocusMode::AutoFocus);
    camera->unlockForConfiguration();
}

void CameraViewController::backAction()
{
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void CameraViewController::showEdges(bool found)
{
    // The camera queue posts this call for each card frame it examines, and it also runs once
    // during set-up to hide the edges.
    if (!m_overlay)
        return;
    m_overlay->setLeftHidden(!found);
    m_overlay->setRightHidden(!found);
    m_overlay->setTopHidden(!found);
    m_overlay->setBottomHidden(!found);
}

void CameraViewController::captureOutput(AVCaptureVideoDataOutput* output, const CMSampleBufferRef& sampleBuffer)
{
    (void)output;
    // Held in a local pointer so that the kit outlives the examination of this frame.
    auto kit = recognizer();
    const CVImageBufferRef pixels = CMSampleBufferGetImageBuffer(sampleBuffer);
    if (!kit || !pixels)
        return;
    // The base address is valid only until the matching unlock below. Both watchers finish within
    // that span and must not keep the pointer.
    CVPixelBufferLockBaseAddress(pixels, kCVPixelBufferLock_ReadOnly);
    const uint8_t* base = CVPixelBufferGetBaseAddress(pixels);
    const int width = static_cast<int>(CVPixelBufferGetWidth(pixels));
    const int height = static_cast<int>(CVPixelBufferGetHeight(pixels));
    if (m_typeCode == CertificateType::kMachineReadableZone)
        watchMRZFrame(base, width, height, *kit);
    else
        watchCardFrame(base, width, height, *kit);
    CVPixelBufferUnlockBaseAddress(pixels, kCVPixelBufferLock_ReadOnly);
}

void CameraViewController::watchCardFrame(const uint8_t* pixels, int width, int height, CardRecognizer& kit)
{
    const float lens = m_lensPosition->load();
    if (lens != m_lastLensPosition) { // the lens moved: the frames counted so far are stale
        m_confirmCount = 0;
        m_lastLensPosition = lens;
        return;
    }
    const bool found = kit.findEdgeLines(pixels, width, height).allFound();
    // Views may be changed only on the main thread, so the result is posted there, bound weakly to
    // the controller.
    dispatch_async(dispatch_get_main_queue(), weakAction(this, &CameraViewController::showEdges, found));
    // With a limit of 5, the first four hits return here and the fifth goes on. A miss returns
    // without clearing the count, so the hits need not be consecutive; a moved lens does clear it.
    if (!found || ++m_confirmCount < m_maxCount)
        return;
    // Cleared before the sharpness test, so a blurred frame costs another five hits.
    m_confirmCount = 0;
    if (!kit.checkSharpness(pixels, width, height))
        return;
    // Puts this very frame into the kit, which is the image that readyToRecog later recognises.
    const int status = kit.loadImage(pixels, width, height);
    NSLog("Card recognition: image loaded with " + std::to_string(status));
    // Stopped here, so no frame is examined while the main thread recognises.
    m_session->stopRunning();
    dispatch_async(dispatch_get_main_queue(), weakAction(this, &CameraViewController::readyToRecog));
}

void CameraViewController::watchMRZFrame(const uint8_t* pixels, int width, int height, CardRecognizer& kit)
{
    // The bounds go in as left, right, top, bottom here, whereas setROI takes left, top, right,
    // bottom.
    const int signal = kit.detectMRZSignal(pixels, width, height, kRoiLeft, kRoiRight, kRoiTop, kRoiBottom, 0);
    // Signals 3, 2 and 1 select the types 1033, 1036 and 1034. Any other signal leaves m_mrzType
    // unchanged, and while it is still 0 the frame is passed over.
    if (signal == 3)
        m_mrzType = 1033;
    else if (signal == 2)
        m_mrzType = 1036;
    else if (signal == 1)
        m_mrzType = 1034;
    if (m_mrzType == 0)
        return;
    const int status = kit.loadMRZImage(pixels, width, height);
    NSLog("Card recognition: zone image loaded with " + std::to_string(status));
    m_session->stopRunning();
    dispatch_async(dispatch_get_main_queue(), weakAction(this, &CameraViewController::readyToRecog));
}

// On the main thread with the session stopped.
void CameraViewController::readyToRecog()
{
    auto kit = recognizer();
    // m_answered turns away a call that was still queued when an earlier one answered, so the
    // delegate is told once and one screen is popped.
    if (!kit || m_answered)
        return;
    const std::filesystem::path caches = NSFileManager::cachesDirectory();
    std::error_code ignored;
    // The error code overload does not throw on a file system error; a failure to save then shows
    // in the logged status.
    std::filesystem::create_directories(caches, ignored);
    NSLog("Card recognition: image saved with " + std::to_string(kit->saveImage((caches / "image.jpg").string())));

    int status = 0;
    // The zone is recognised by the type its signal selected, an ID card through a call of its
    // own, and other documents by their type code after a rotation step.
    if (m_typeCode == CertificateType::kMachineReadableZone) {
        status = kit->recognizeByMainType(m_mrzType);
    } else if (m_typeCode == CertificateType::kIDCard) {
        status = kit->recognizeChineseIDCard();
    } else {
        kit->autoRotateImage(3);
        status = kit->recognizeByMainType(m_typeCode);
    }
    NSLog("Card recognition: recognised with " + std::to_string(status));

    nlohmann::json answer = nlohmann::json::object();
    if (m_typeCode != CertificateType::kMachineReadableZone) {
        kit->saveHeadImage((caches / "head.jpg").string());
        if (const auto fields = fieldIndexesForType(m_typeCode)) {
            answer["姓名"] = kit->getFieldValue(fields->name);
            answer["证件号"] = kit->getFieldValue(fields->number);
        }
    }
    // Only a successful recognition with both texts is an answer; anything else scans on.
    const bool complete = status == CardRecognizer::kOK && answer.contains("姓名") &&
                          !answer["姓名"].get<std::string>().empty() && !answer["证件号"].get<std::string>().empty();
    // The card's pictures (name, address, number, face) are the kit's working files only.
    NSFileManager::defaultManager().removeItemAtPath((caches / "image.jpg").string());
    // Both files are deleted before the outcome is tested, so those of a failed attempt go as
    // well.
    NSFileManager::defaultManager().removeItemAtPath((caches / "head.jpg").string());
    if (!complete) {
        // The watcher stopped the session before queuing this call, so scanning resumes only if it
        // is started again.
        if (m_session)
            m_session->startRunning();
        return;
    }
    m_answered = true;
    // The delegate's reaction or the pop may release the last other owner; this pointer keeps the
    // controller alive until the method ends.
    auto keepAlive = weakSelf(this).lock();
    if (auto receiver = m_delegate.lock())
        receiver->scanResultWithDictionary(answer);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
