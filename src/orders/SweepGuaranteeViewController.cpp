/*
 * Scans one code with the camera, sends its text to the server and lists the answer over the
 * camera picture. viewDidLoad() builds the views, starts the scan line and then the camera. The
 * first captureOutput() call sets m_read, stops the camera and calls policyCheckTrueContent(),
 * which puts the table up at once; showCheck() fills it when the answer comes. The session runs
 * from setupCamera() until a read, the screen's disappearance or its destruction, whichever is
 * first.
 */
#include "orders/SweepGuaranteeViewController.h"

#include "AVCaptureDevice.h"
#include "AVCaptureDeviceInput.h"
#include "AVCaptureMetadataOutput.h"
#include "AVCaptureSession.h"
#include "AVCaptureVideoPreviewLayer.h"
#include "CAShapeLayer.h"
#include "Dispatch.h"
#include "UIBezierPath.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "orders/InsuranceOrderCore.h"
#include "orders/PolicyCheckTrueCell.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"

namespace {

// The order is tied to showCheck(), which fills m_dataArr in the same sequence, and the count to
// numberOfRowsInSection(). A new row needs a change in all three.
constexpr const char* kCaptions[] = {"姓名:", "护照号:", "保单生效时间:", "保单状态:"};
constexpr double kScanSeconds = 3.0;

} // namespace

SweepGuaranteeViewController::~SweepGuaranteeViewController()
{
    // The session exists only after viewDidLoad(), so a screen that was never shown has nothing to
    // stop.
    if (m_session)
        m_session->stopRunning();
}

void SweepGuaranteeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("保单验真");
    addBackButton();
    // Has to run first: moveScanLine() reads the frame of m_ratioView and setupCamera() that of
    // m_overlayView.
    buildViews();
    moveScanLine();
    setupCamera();
}

void SweepGuaranteeViewController::buildViews()
{
    const double W = view()->bounds().size.width;
    const double H = DesignSpace::screenHeight();
    // A square with 40 points free on each side. On a screen of 375 by 667 it is 295 wide and
    // starts at y = (667 - 375 - 80) / 2 = 106, so it reaches down to 401.
    const CGRect frame = CGRectMake(40, (H - W - 80) / 2, W - 80, W - 80);

    m_overlayView = UIView::create(view()->bounds());
    m_overlayView->setBackgroundColor(UIColor::clearColor());
    m_overlayView->setUserInteractionEnabled(false);
    m_overlayView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Black over the four strips around the scan frame; the frame stays clear.
    UIBezierPath path = UIBezierPath::bezierPathWithRect(view()->bounds());
    path.appendPath(UIBezierPath::bezierPathWithRect(frame));
    auto mask = CAShapeLayer::layer();
    mask->setFrame(view()->bounds());
    mask->setPath(path);
    // Under the even-odd rule a point inside both rectangles is enclosed twice and stays unfilled,
    // while a point only in the outer one is enclosed once and is painted. The default non-zero
    // rule could fill the scan frame too.
    mask->setFillRule(kCAFillRuleEvenOdd);
    mask->setFillColor(Palette::maskBlack());
    m_overlayView->layer()->addSublayer(mask);
    view()->addSubview(m_overlayView);

    m_ratioView = UIView::create(frame);
    m_ratioView->setBackgroundColor(UIColor::clearColor());
    m_ratioView->layer()->setBorderColor(UIColor::whiteColor());
    m_ratioView->layer()->setBorderWidth(1);
    m_ratioView->setUserInteractionEnabled(false);
    view()->addSubview(m_ratioView);
    const double side = frame.size.width;
    // Top left, top right, bottom left, bottom right: the images ScanTranslation1 to
    // ScanTranslation4 are assigned in this order.
    const CGPoint corners[] = {{0, 0}, {side - 30, 0}, {0, side - 30}, {side - 30, side - 30}};
    for (int i = 0; i < 4; ++i) {
        auto corner = UIImageView::create(CGRectMake(corners[i].x, corners[i].y, 30, 30));
        corner->setImage(UIImage::imageNamed("ScanTranslation" + std::to_string(i + 1)));
        m_ratioView->addSubview(corner);
    }

    auto hint = UILabel::create(CGRectMake(0, CGRectGetMaxY(frame) + 20, W, DesignSpace::y(12)));
    hint->setText("将保单二维码放入扫描框即可验真");
    hint->setTextColor(UIColor::whiteColor());
    hint->setFont(UIFont::systemFontOfSize(12));
    hint->setTextAlignment(NSTextAlignment::Center);
    m_overlayView->addSubview(hint);

    m_scanLine = UIImageView::create(CGRectMake(frame.origin.x, frame.origin.y, side, 12));
    m_scanLine->setImage(UIImage::imageNamed("ff_QRCodeScanLine"));
    // Index 0 puts the line behind the overlay. setupCamera() later inserts the preview layer at
    // index 0 as well, which leaves the camera picture at the back, then the line, then the
    // overlay.
    view()->insertSubviewAtIndex(m_scanLine, 0);
}

void SweepGuaranteeViewController::moveScanLine()
{
    // Ends the chain: each finished run calls this method again until viewWillDisappear() sets the
    // flag.
    if (m_animationStopped || !m_scanLine)
        return;
    const CGRect frame = m_ratioView->frame();
    // Back to the top before each run; otherwise the second animation would start where it ends
    // and nothing would move.
    m_scanLine->setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, 12));
    // The animation blocks hold the screen weakly, so a running sweep does not keep it alive.
    auto weak = weakSelf(this);
    UIView::animateWithDuration(
        kScanSeconds, 0, UIViewAnimationOptionCurveEaseIn,
        [weak, frame] {
            // The run ends with the line's lower edge 10 points above the frame's. For a frame
            // from 106 to 401 the line stops at y = 379 and, being 12 high, ends at 391.
            if (auto self = weak.lock())
                self->m_scanLine->setFrame(
                    CGRectMake(frame.origin.x, CGRectGetMaxY(frame) - 10 - 12, frame.size.width, 12));
        },
        [weak](bool finished) {
            // Without animations the completion comes at once: starting again then would never end.
            if (auto self = weak.lock(); self && finished && UIView::areAnimationsEnabled())
                self->moveScanLine();
        });
}

void SweepGuaranteeViewController::setupCamera()
{
    if (m_cameraReady)
        return;
    m_device = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    NSError error;
    // Without a camera, or when it cannot be opened, the input is null; the session is then set up
    // and started without one.
    m_input = m_device ? AVCaptureDeviceInput::deviceInputWithDevice(m_device, &error) : nullptr;
    m_output = AVCaptureMetadataOutput::create();
    // Delivery on the main queue lets captureOutput() touch views directly and use m_read without
    // a lock.
    m_output->setMetadataObjectsDelegate(weakSelf(this), dispatch_get_main_queue());
    m_session = AVCaptureSession::create();
    m_session->setSessionPreset(AVCaptureSessionPreset1280x720);
    if (m_input && m_session->canAddInput(m_input))
        m_session->addInput(m_input);
    if (m_session->canAddOutput(m_output))
        m_session->addOutput(m_output);
    // Must follow addOutput(): an output offers its code types only once it belongs to a session,
    // and AVFoundation rejects types that are not on offer.
    m_output->setMetadataObjectTypes({AVMetadataObjectTypeEAN13Code, AVMetadataObjectTypeEAN8Code,
                                      AVMetadataObjectTypeCode128Code, AVMetadataObjectTypeQRCode});
    // Given in fractions of the picture, not in points: codes are looked for from 0.1 to 1 along x
    // and over the whole of y.
    m_output->setRectOfInterest(CGRectMake(0.1, 0, 0.9, 1));
    m_preview = AVCaptureVideoPreviewLayer::layerWithSession(m_session);
    m_preview->setVideoGravity(AVLayerVideoGravityResizeAspectFill);
    m_preview->setFrame(m_overlayView->frame());
    view()->layer()->insertSublayerAtIndex(m_preview, 0);
    m_session->startRunning();
    m_cameraReady = true;
}

NavigationBarStyle SweepGuaranteeViewController::navigationBarStyle() const
{
    return NavigationBarStyle::theme();
}

void SweepGuaranteeViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Nothing in this class clears the flag or restarts the session, so both the sweep and the
    // camera stay off if the screen appears again.
    m_animationStopped = true;
    stopCamera();
}

void SweepGuaranteeViewController::stopCamera()
{
    if (!m_session)
        return;
    m_session->stopRunning();
}

void SweepGuaranteeViewController::captureOutput(
    AVCaptureMetadataOutput*, const std::vector<AVMetadataMachineReadableCodeObject>& metadataObjects)
{
    // Frames read before the capture stopped may still report: the first read counts.
    if (m_read)
        return;
    m_read = true;
    // When a frame holds several codes, only the first in the list is used.
    m_lastScannedText = metadataObjects.empty() ? std::string() : metadataObjects.front().stringValue;
    stopCamera();
    policyCheckTrueContent(m_lastScannedText);
}

void SweepGuaranteeViewController::policyCheckTrueContent(const std::string& content)
{
    const CGRect bounds = view()->bounds();
    m_tableview = UITableView::create(bounds, UITableViewStyle::Plain);
    m_tableview->setBounces(false);
    m_tableview->setTableFooterView(UIView::create(CGRectZero));
    // The table asks for rows before the answer is there, so at first it shows the captions with
    // empty values.
    m_tableview->setDataSource(weakSelf(this));
    m_tableview->setDelegate(weakSelf(this));
    m_tableview->registerClass<PolicyCheckTrueCell>(PolicyCheckTrueCell::kIdentifier);
    view()->addSubview(m_tableview);

    const double height = DesignSpace::y(40);
    // Added after the table and therefore drawn above it. It ends kTopBarsHeight above the lower
    // edge of the view's bounds.
    auto confirm = UIButton::create(
        CGRectMake(0, bounds.size.height - Metrics::kTopBarsHeight - height, bounds.size.width, height));
    confirm->setBackgroundColor(Palette::themeBlue());
    confirm->setTitle("确认", UIControlStateNormal);
    confirm->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    confirm->addTarget(weakAction(this, &SweepGuaranteeViewController::confirm), UIControlEventTouchUpInside);
    view()->addSubview(confirm);

    showLoading();
    InsuranceOrderCore::requestpolicyCheckTrueContent(
        content, answer<PolicyCheck>(weakAction(this, &SweepGuaranteeViewController::showCheck)));
}

void SweepGuaranteeViewController::showCheck(const PolicyCheck& check)
{
    hideLoading();
    // Must keep the order of kCaptions, because a cell pairs caption and value by row number
    // alone.
    m_dataArr = {check.name, check.docNo, check.startDate, check.statusText()};
    m_tableview->reloadData();
}

void SweepGuaranteeViewController::confirm()
{
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

long SweepGuaranteeViewController::numberOfRowsInSection(UITableView*, long)
{
    // Fixed, not the size of m_dataArr, so the captions appear while the list is still empty.
    return 4;
}

std::shared_ptr<UITableViewCell> SweepGuaranteeViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                     const NSIndexPath& indexPath)
{
    // The cast relies on policyCheckTrueContent() having registered this class under the
    // identifier; the result is used without a null check.
    auto cell = std::dynamic_pointer_cast<PolicyCheckTrueCell>(
        tableView->dequeueReusableCellWithIdentifier(PolicyCheckTrueCell::kIdentifier, indexPath));
    const size_t row = static_cast<size_t>(indexPath.row());
    cell->titleLab()->setText(kCaptions[row]);
    // The bounds check covers the time before showCheck() has filled m_dataArr.
    cell->detailLab()->setText(row < m_dataArr.size() ? m_dataArr[row] : std::string());
    return cell;
}

CGFloat SweepGuaranteeViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return DesignSpace::y(40);
}
