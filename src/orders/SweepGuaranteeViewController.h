#pragma once

#include "AVCaptureMetadataOutputObjectsDelegate.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "ui/BaseViewController.h"

#include <memory>
#include <string>
#include <vector>

struct PolicyCheck;
class AVCaptureDevice;
class AVCaptureDeviceInput;
class AVCaptureMetadataOutput;
class AVCaptureSession;
class AVCaptureVideoPreviewLayer;
class UIImageView;
class UITableView;

// "保单验真": reads the QR code or bar code (EAN-13, EAN-8, Code 128) printed on a policy with the
// camera, asks the server whether the policy is genuine and lists the holder's name, passport
// number, start of cover and state. One read per screen: the camera stops after it. No screen of the
// application opens it.
class SweepGuaranteeViewController : public BaseViewController,
                                     public AVCaptureMetadataOutputObjectsDelegate,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate {
public:
    static std::shared_ptr<SweepGuaranteeViewController> create()
    {
        return std::make_shared<SweepGuaranteeViewController>();
    }
    ~SweepGuaranteeViewController() override;

    void viewDidLoad() override;
    NavigationBarStyle navigationBarStyle() const override;
    void viewWillDisappear(bool animated) override;

    // AVCaptureMetadataOutputObjectsDelegate
    void captureOutput(AVCaptureMetadataOutput* output,
                       const std::vector<AVMetadataMachineReadableCodeObject>& metadataObjects) override;
    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

    // For tests
    // Shows the result list and sends the check of `content`.
    void policyCheckTrueContent(const std::string& content);
    const std::shared_ptr<AVCaptureSession>& session() const { return m_session; }
    const std::shared_ptr<UIView>& ratioView() const { return m_ratioView; }
    const std::vector<std::string>& dataArr() const { return m_dataArr; }
    const std::string& lastScannedText() const { return m_lastScannedText; }

private:
    const std::shared_ptr<AVCaptureMetadataOutput>& output() const { return m_output; }

    void showCheck(const PolicyCheck& check);
    void buildViews();
    void setupCamera();
    void moveScanLine();
    void stopCamera();
    void confirm();

    std::shared_ptr<AVCaptureDevice> m_device;
    std::shared_ptr<AVCaptureDeviceInput> m_input;
    std::shared_ptr<AVCaptureMetadataOutput> m_output;
    std::shared_ptr<AVCaptureSession> m_session;
    std::shared_ptr<AVCaptureVideoPreviewLayer> m_preview;
    std::shared_ptr<UIView> m_overlayView;
    std::shared_ptr<UIView> m_ratioView;
    std::shared_ptr<UIImageView> m_scanLine;
    std::shared_ptr<UITableView> m_tableview;
    std::vector<std::string> m_dataArr;
    bool m_cameraReady = false;
    bool m_animationStopped = false;
    bool m_read = false;
    std::string m_lastScannedText;
};
