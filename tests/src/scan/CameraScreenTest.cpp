/*
 * Drives the card scanning screen from the form beneath it to the answer it hands back, with still
 * pictures as the camera's scene. A test chooses a scene with look, pushes the scanner with open
 * and then passes camera frames by hand; the recorder collects the answers, and the navigation
 * stack tells whether the scanner has left. The capture device is shared state behind static
 * calls, so the fixture resets it before and after a test.
 */
#include "ScreenTest.h"

#include "AVCaptureDevice.h"
#include "AVCaptureSession.h"
#include "AVCaptureVideoPreviewLayer.h"
#include "CardRecognizer.h"
#include "Dispatch.h"
#include "NSBundle.h"
#include "NSFileManager.h"
#include "NSTimer.h"
#include "UINavigationController.h"
#include "scan/CameraViewController.h"
#include "scan/ScanCardOverView.h"

#include <filesystem>

namespace {

// Keeps a list, so a repeated answer shows up as a second entry.
class AnswerRecorder : public CameraViewControllerDelegate {
public:
    void scanResultWithDictionary(const nlohmann::json& dictionary) override { answers.push_back(dictionary); }
    std::vector<nlohmann::json> answers;
};

// The scanning screen pushed over a form, with the back camera looking at a sample picture.
class CameraScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        AVCaptureDevice::reset();
        camera = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    }
    void TearDown() override
    {
        // Background work may still be using the scanner, so it ends before the fixture lets go.
        // The second wait covers work queued during teardown, ahead of the device reset.
        dispatch_background_wait_idle();
        scanner.reset();
        ScreenTest::TearDown();
        dispatch_background_wait_idle();
        AVCaptureDevice::reset();
    }

    void look(const std::string& picture)
    {
        auto path = NSBundle::mainBundle().pathForResource(picture, "png");
        // A missing picture fails here and leaves the scene as it was; the fatal assertion returns
        // from this helper, not from the calling test.
        ASSERT_TRUE(path) << picture;
        AVCaptureDevice::setScenePictures({*path});
    }
    void open(int typeCode, const std::string& typeName = "二代身份证")
    {
        form = UIViewController::create();
        navigation = UINavigationController::initWithRootViewController(form);
        show(navigation);
        scanner =
            CameraViewController::create({.certificate = std::make_shared<CertificateType>(typeName, typeCode, 7)});
        scanner->setDelegate(recorder);
        navigation->pushViewController(scanner, false);
        settle();
        dispatch_background_wait_idle(); // the kit is made on a background thread
    }
    // Lets `count` camera frames pass and everything they hand to the main thread run.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // One frame at 30 per second, then the background work on it, then its results on the
            // main thread. With the last two swapped, a result could wait for the next round and
            // put the tests' frame counts one off.
            clock->advance(1.0 / 30);
            dispatch_background_wait_idle();
            settle();
        }
    }
    bool scannerShown() const { return navigation->topViewController() == scanner; }
    bool edgesShown() const
    {
        auto overlay = find<ScanCardOverView>();
        return overlay && !overlay->leftHidden() && !overlay->rightHidden() && !overlay->topHidden() &&
               !overlay->bottomHidden();
    }

    std::shared_ptr<AVCaptureDevice> camera;
    // Lives as long as the fixture, so answers add up over repeated open calls unless a test
    // clears them.
    std::shared_ptr<AnswerRecorder> recorder = std::make_shared<AnswerRecorder>();
    std::shared_ptr<UIViewController> form;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<CameraViewController> scanner;
};

// The fifth steady frame brings the answer: after four the edges are drawn and the list is empty,
// after one more it holds one entry.
TEST_F(CameraScreenTest, EachSampleCardAnswersItsNameAndNumberOnceAndPops)
{
    struct Case {
        const char* picture;
        int type;
        const char* name;
        const char* number;
    };
    const Case cases[] = {
        {"idcard", CertificateType::kIDCard, "王晓明", "110101199003071233"},
        {"passport", CertificateType::kPassport, "李婷", "E12345678"},
        {"hkmacao", CertificateType::kHongKongMacaoPermit, "陈志强", "C98765432"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        recorder->answers.clear();
        look(c.picture);
        open(c.type);
        EXPECT_TRUE(navigation->isNavigationBarHidden());
        frames(4);
        EXPECT_TRUE(edgesShown());
        EXPECT_TRUE(recorder->answers.empty()); // four counted frames are not enough
        frames(1);
        ASSERT_EQ(recorder->answers.size(), 1u);
        EXPECT_EQ(recorder->answers[0], (nlohmann::json{{"姓名", c.name}, {"证件号", c.number}}));
        EXPECT_EQ(navigation->topViewController(), form);
        EXPECT_FALSE(scanner->session()->isRunning());
        frames(20);
        EXPECT_EQ(recorder->answers.size(), 1u);
        // Handed over, the card's pictures leave no file behind.
        const std::filesystem::path caches = NSFileManager::cachesDirectory();
        EXPECT_FALSE(std::filesystem::exists(caches / "image.jpg"));
        EXPECT_FALSE(std::filesystem::exists(caches / "head.jpg"));
    }
}

TEST_F(CameraScreenTest, NoCardABlurredCardOrAnotherDocumentNeverAnswers)
{
    struct Case {
        const char* picture;
        int type;
        bool edges;
    };
    const Case cases[] = {
        {"nocard", CertificateType::kIDCard, false},
        {"idcard-blurred", CertificateType::kIDCard, true},
        {"idcard", CertificateType::kPassport, true}, // read, but not as a passport: scanning goes on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        look(c.picture);
        open(c.type);
        // Eight times the five frames a readable card needs, so silence here is not just a short
        // wait.
        frames(40);
        EXPECT_TRUE(recorder->answers.empty());
        EXPECT_TRUE(scannerShown());
        EXPECT_EQ(edgesShown(), c.edges);
        EXPECT_TRUE(scanner->session()->isRunning());
    }
}

TEST_F(CameraScreenTest, AMovingLensRestartsTheCount)
{
    // Set before open, because whether a focus timer exists is checked as soon as open returns.
    camera->setAutoFocusSystem(AVCaptureAutoFocusSystem::PhaseDetection);
    look("idcard");
    open(CertificateType::kIDCard);
    EXPECT_FALSE(scanner->focusTimer()); // phase focus needs no focus retry
    frames(4);
    camera->setLensPosition(0.4F);
    // Four frames were counted, then the lens moved. Of these five, one notes the position and
    // four count as 1 to 4; the next frame is the fifth and answers.
    frames(5); // the first of them only notes the new lens position
    EXPECT_TRUE(recorder->answers.empty());
    frames(1);
    EXPECT_EQ(recorder->answers.size(), 1u);
}

TEST_F(CameraScreenTest, FocusIsRetriedEveryOnePointThreeSecondsUntilTheScreenLeaves)
{
    look("nocard");
    open(CertificateType::kIDCard);
    ASSERT_TRUE(scanner->focusTimer());
    advance(1.3);
    EXPECT_EQ(camera->focusRequestCount(), 1);
    EXPECT_NEAR(camera->focusPointOfInterest().x, 0.5, 0.01);
    camera->setRefusesConfigurationLock(true); // logged, tried again later
    advance(1.3);
    EXPECT_EQ(camera->focusRequestCount(), 1);
    camera->setRefusesConfigurationLock(false);
    // Ticks fall at 1.3, 2.6 and 3.9 seconds; the one at 2.6 was refused the lock, which leaves
    // two requests.
    advance(1.3);
    EXPECT_EQ(camera->focusRequestCount(), 2);

    auto timer = scanner->focusTimer();
    tap(imageButton("air_back_book"));
    advance(0.5);
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_TRUE(recorder->answers.empty());
    EXPECT_FALSE(scanner->session()->isRunning());
    EXPECT_FALSE(timer->isValid());
    // Four more ticks would fall in the 5.5 seconds since the tap if the timer still ran.
    advance(5);
    EXPECT_EQ(camera->focusRequestCount(), 2);
}

TEST_F(CameraScreenTest, TheBackButtonPopsWithoutAnAnswerEvenWhileACardIsInView)
{
    look("idcard");
    open(CertificateType::kIDCard);
    // Two frames short of an answer, so the tap comes in mid-count; the ten frames afterwards
    // would be enough to complete it.
    frames(3);
    tap(imageButton("air_back_book"));
    settle();
    frames(10);
    EXPECT_TRUE(recorder->answers.empty());
    EXPECT_EQ(navigation->topViewController(), form);
}

TEST_F(CameraScreenTest, CameraDeniedShowsTheAlertAndStartsNoSession)
{
    AVCaptureDevice::setAuthorizationStatus(AVAuthorizationStatus::Denied);
    look("idcard");
    open(CertificateType::kIDCard);
    auto alert = find<UIAlertView>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "请在“设置-隐私-相机”中允许Travonix访问相机");
    EXPECT_TRUE(alert->message().empty());
    EXPECT_FALSE(scanner->session());
    EXPECT_TRUE(find<ScanCardOverView>());
    frames(10);
    // With a session running, four frames are enough for a card's edges to show; here ten change
    // nothing.
    EXPECT_FALSE(edgesShown());
    tap("OK");
    EXPECT_FALSE(find<UIAlertView>());
    tap(imageButton("air_back_book"));
    settle();
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_TRUE(recorder->answers.empty());
}

TEST_F(CameraScreenTest, TheCardFrameMatchesTheScreenAndRenders)
{
    const CGSize sizes[] = {{375, 667}, {320, 568}};
    // The first rectangle is the second times 1.174, close to 667 / 568: 45 becomes 52.83, 100
    // becomes 117.4, 230 becomes 270.02 and 355 becomes 416.77.
    const CGRect frames375[] = {CGRectMake(52.83, 117.4, 270.02, 416.77), CGRectMake(45, 100, 230, 355)};
    for (size_t i = 0; i < 2; ++i) {
        useScreenSize(sizes[i]);
        look("idcard");
        open(CertificateType::kIDCard);
        // Enough for a preview picture, yet below the five frames that would answer and pop the
        // scanner.
        frames(2);
        EXPECT_EQ(find<ScanCardOverView>()->smallrect(), frames375[i]);
        EXPECT_TRUE(scanner->preview()->picture());
        snapshotIfAsked("card-scanner");
        tap(imageButton("air_back_book"));
        settle();
    }
}

} // namespace
