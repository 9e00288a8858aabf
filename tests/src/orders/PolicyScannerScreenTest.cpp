/*
 * Puts the policy scanning screen in front of a simulated camera and checks what it reads, what it
 * asks the server and which rows it shows. look sets the picture the camera sees, open pushes the
 * screen, and readACode passes frames until the scanner has text; the server's answer then fills
 * dataArr, which the rows are compared with. Frames pass through the background queue, so a clock
 * step, a wait for that queue and settle go together in that order. The camera's state outlives a
 * single test, so it is reset before and after each one.
 */
#include "OrderScreenTest.h"
#include "ViewRelations.h"

#include "AVCaptureDevice.h"
#include "AVCaptureMetadataOutput.h"
#include "AVCaptureSession.h"
#include "Dispatch.h"
#include "NSBundle.h"
#include "UITableView.h"
#include "orders/PolicyCheckTrueCell.h"
#include "orders/SweepGuaranteeViewController.h"

namespace {

class PolicyScannerScreenTest : public OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        AVCaptureDevice::reset();
    }
    void TearDown() override
    {
        // Background work must end before the scanner is released, and once more after the base
        // has torn down, so that nothing still queued meets a camera that is being reset.
        dispatch_background_wait_idle();
        scanner.reset();
        OrderScreenTest::TearDown();
        dispatch_background_wait_idle();
        AVCaptureDevice::reset();
    }
    void look(const std::string& picture)
    {
        auto path = NSBundle::mainBundle().pathForResource(picture, "png");
        // A fatal assertion leaves only this helper: if the picture is missing the test is marked
        // failed, but the caller goes on with the old scene.
        ASSERT_TRUE(path) << picture;
        AVCaptureDevice::setScenePictures({*path});
    }
    void open()
    {
        scanner = SweepGuaranteeViewController::create();
        // A plain controller is the root because a root cannot be popped; "确认" could not take the
        // scanner off the top otherwise.
        showInNavigation(std::make_shared<UIViewController>());
        navigation->pushViewController(scanner, false);
        settle();
    }
    // Lets camera frames pass until the scanner has read a code.
    bool readACode()
    {
        // At most 30 steps of 1/30 s, so one second of clock time, and fewer once text appears. A
        // scanner that has already read something returns true without a new frame.
        for (int i = 0; i < 30 && scanner->lastScannedText().empty(); ++i) {
            clock->advance(1.0 / 30);
            dispatch_background_wait_idle();
            settle();
        }
        return !scanner->lastScannedText().empty();
    }
    std::vector<std::string> shownValues()
    {
        // Each row's caption and value, as a person reads them.
        std::vector<std::string> values;
        for (const auto& cell : onScreen<PolicyCheckTrueCell>()) {
            std::string line;
            // Only labels inside this cell count. Their texts are joined without a separator, so a
            // row without a value leaves just its caption, such as "姓名:".
            for (const auto& shown : onScreen<UILabel>([&](UILabel& l) { return l.isDescendantOfView(cell.get()); }))
                line += shown->text();
            values.push_back(line);
        }
        return values;
    }

    std::shared_ptr<SweepGuaranteeViewController> scanner;
};

TEST_F(PolicyScannerScreenTest, EachCodeKindIsReadAndCheckedWithTheServer)
{
    // `code` is both the text the picture must give and the content sent to the server. For the QR
    // picture that is the whole link, not the policy number cut out of it.
    struct Case {
        const char* picture;
        const char* code;
        const char* stateText;
    } cases[] = {
        {"policy-ean13", "6901234567892", "生效中"},
        {"policy-ean8", "96385074", "已失效"},
        {"policy-code128", "TRXPOLICY-0128", "未生效"},
        {"policy-qr", "https://travonix.test/policy/verify?no=TRXPOLICY-QR", "生效中"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        look(c.picture);
        open();
        EXPECT_EQ(scanner->title(), "保单验真");
        EXPECT_TRUE(showsText("将保单二维码放入扫描框即可验真"));
        EXPECT_TRUE(scanner->session()->isRunning());
        ASSERT_TRUE(readACode());
        EXPECT_EQ(scanner->lastScannedText(), c.code);
        // Reading a code stops the session, which is why the check that it runs has to come before
        // readACode.
        EXPECT_FALSE(scanner->session()->isRunning());
        // The scanned text is known before the server has answered, so dataArr needs a wait of its
        // own.
        ASSERT_TRUE(waitFor([&] { return !scanner->dataArr().empty(); }));
        settle();
        EXPECT_EQ(requestsTo("/policyCheck/checkByQRcode").back(), (nlohmann::json{{"content", c.code}}));
        // Positions in dataArr follow the rows: entry 0 stands behind "姓名:" and entry 3 behind
        // "保单状态:".
        ASSERT_EQ(scanner->dataArr().size(), 4u);
        EXPECT_FALSE(scanner->dataArr()[0].empty());
        EXPECT_FALSE(scanner->dataArr()[2].empty());
        EXPECT_EQ(scanner->dataArr()[3], c.stateText);
        const auto values = shownValues();
        ASSERT_EQ(values.size(), 4u);
        EXPECT_EQ(values[0], "姓名:" + scanner->dataArr()[0]);
        EXPECT_EQ(values[3], std::string("保单状态:") + c.stateText);
        // "确认" closes the screen.
        tap("确认");
        advance(1);
        EXPECT_NE(navigation->topViewController(), scanner);
    }
}

TEST_F(PolicyScannerScreenTest, ScannerAndItsResultAtBothScreenSizes)
{
    for (CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        useScreenSize(size);
        look("nocard"); // a desk without a code: the camera shows it and reads nothing
        open();
        // readACode would use up all its 30 frames here, as nothing ends it early; five are passed
        // by hand instead.
        for (int i = 0; i < 5; ++i) {
            clock->advance(1.0 / 30);
            dispatch_background_wait_idle();
            settle();
        }
        EXPECT_TRUE(scanner->lastScannedText().empty());
        // The aiming square stands across the middle of the screen, whole.
        const UIView& square = *scanner->ratioView();
        EXPECT_TRUE(ViewRelations::isInside(square, *window));
        EXPECT_TRUE(ViewRelations::centredHorizontally(square, *window));
        EXPECT_DOUBLE_EQ(square.frame().size.width, square.frame().size.height) << "a square";
        // Wider than 160 points on the 320 screen and than 187.5 on the 375 one.
        EXPECT_GT(square.frame().size.width, size.width / 2);
        snapshotIfAsked("scanner");
        // The same scanner goes on: only the scene changes, so this also shows that frames without
        // a code do not end the scan.
        look("policy-qr");
        ASSERT_TRUE(readACode());
        ASSERT_TRUE(waitFor([&] { return !scanner->dataArr().empty(); }));
        settle();
        snapshotIfAsked("scanner_result");
        dispatch_background_wait_idle();
    }
}

TEST_F(PolicyScannerScreenTest, UnknownCodeShowsTheServersTextAndEmptyValues)
{
    open();
    // Asks the server directly, without the camera. No data comes back, yet the four rows still
    // stand with their captions alone.
    scanner->policyCheckTrueContent("NO-SUCH-POLICY");
    ASSERT_TRUE(waitFor([&] { return showsText("未查询到该保单信息"); }));
    EXPECT_TRUE(scanner->dataArr().empty());
    EXPECT_EQ(shownValues(), (std::vector<std::string>{"姓名:", "护照号:", "保单生效时间:", "保单状态:"}));
    advance(2.5); // the toast covers the button while it shows
    tap("确认");
    advance(1);
    EXPECT_NE(navigation->topViewController(), scanner);
}

TEST_F(PolicyScannerScreenTest, TheReaderLooksOnlyForTheChosenKindsInsideItsArea)
{
    // The metadata reader finds nothing outside its area of interest.
    auto output = AVCaptureMetadataOutput::create();
    output->setMetadataObjectTypes({AVMetadataObjectTypeQRCode});
    auto frame = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    look("policy-qr");
    auto pixels = frame->frameAtTime(clock->now());
    ASSERT_NE(pixels, nullptr);
    // The base address may be used only while the buffer is locked, so all three readings happen
    // before the unlock.
    CVPixelBufferLockBaseAddress(pixels, kCVPixelBufferLock_ReadOnly);
    const auto* data = CVPixelBufferGetBaseAddress(pixels);
    const auto found = output->readCodes(data, pixels->width(), pixels->height());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].type, AVMetadataObjectTypeQRCode);
    // The area is given in fractions of the picture: a strip 0.15 wide over the full height, which
    // the code does not lie in.
    output->setRectOfInterest(CGRectMake(0, 0, 0.15, 1));
    EXPECT_TRUE(output->readCodes(data, pixels->width(), pixels->height()).empty());
    output->setMetadataObjectTypes({AVMetadataObjectTypeEAN13Code});
    // The whole picture is searched again, so the chosen kind alone explains why the QR code is
    // not found.
    output->setRectOfInterest(CGRectMake(0, 0, 1, 1));
    EXPECT_TRUE(output->readCodes(data, pixels->width(), pixels->height()).empty());
    CVPixelBufferUnlockBaseAddress(pixels, kCVPixelBufferLock_ReadOnly);
}

} // namespace
