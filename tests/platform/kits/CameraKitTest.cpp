/*
 * Drives the recognition kit and the capture classes with sample pictures standing in for what the
 * camera sees. A picture becomes the device's scene, the device yields a 1280 by 720 frame, and
 * the frame's raw pixels go to the kit for edge finding, sharpness, loading and recognition, in
 * that order. The session test leaves the kit out and follows frames from device to output to a
 * delegate on its own queue. The scene and the authorisation status belong to the device class and
 * not to one object, so the fixture resets them around each test.
 */
#include "PlatformTest.h"

#include "AVCaptureDevice.h"
#include "AVCaptureDeviceInput.h"
#include "AVCaptureSession.h"
#include "AVCaptureVideoDataOutput.h"
#include "CardRecognizer.h"
#include "Dispatch.h"
#include "NSBundle.h"
#include "NSFileManager.h"
#include "UIImage.h"

#include <sys/stat.h>

#include <atomic>
#include <thread>

namespace {

std::string samplePicture(const std::string& name)
{
    auto path = NSBundle::mainBundle().pathForResource(name, "png");
    // A missing picture is only recorded here, because the fatal ASSERT macros cannot be used in a
    // function that returns a value. The test therefore runs on and fails again further down.
    EXPECT_TRUE(path) << name;
    return path.value_or("");
}

// The recognition kit set up as the scanning screen sets it up.
std::shared_ptr<CardRecognizer> makeKit(int type)
{
    auto kit = std::make_shared<CardRecognizer>();
    // Without this call the kit reports no edges and loadImage answers kErrorNotInitialised, as
    // the end of the no-card test shows.
    kit->initRecognizer();
    kit->setROI(225, 100, 1024, 618);
    kit->setSideCheck(type);
    return kit;
}

class CameraKitTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        AVCaptureDevice::reset();
    }
    void TearDown() override
    {
        // Work still on a background queue has to finish before the reset, or it could run against
        // a device that has already been cleared.
        dispatch_background_wait_idle();
        AVCaptureDevice::reset();
        PlatformTest::TearDown();
    }
    // The back camera's frame of one picture.
    CVPixelBufferRef frameOf(const std::string& name)
    {
        // The scene must be set before the frame is asked for, since the frame is drawn from it.
        // The time comes from the fixture's clock, not from real time.
        AVCaptureDevice::setScenePictures({samplePicture(name)});
        auto frame = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo)->frameAtTime(clock->now());
        EXPECT_TRUE(frame);
        // The tests pass 1280 and 720 to the kit as literals, so a frame of another size would
        // make it misread the buffer.
        EXPECT_EQ(frame->width(), 1280);
        EXPECT_EQ(frame->height(), 720);
        return frame;
    }
};

TEST_F(CameraKitTest, EachSampleCardIsFoundSharpAndReadInsideTheRegionOfInterest)
{
    struct Case {
        const char* picture;
        int type;
        // Field numbers have meaning only within one card type: field 1 is the name on the
        // identity card but the number on the permit.
        int nameField, numberField;
        const char* name;
        const char* number;
    };
    const Case cases[] = {
        {"idcard", CardRecognizer::kTypeIDCard, 1, 6, "王晓明", "110101199003071233"},
        {"passport", CardRecognizer::kTypePassport, 2, 13, "李婷", "E12345678"},
        {"hkmacao", CardRecognizer::kTypeHongKongMacaoPermit, 2, 1, "陈志强", "C98765432"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        auto frame = frameOf(c.picture);
        auto kit = makeKit(c.type);
        EXPECT_TRUE(kit->findEdgeLines(frame->data(), 1280, 720).allFound());
        EXPECT_NE(kit->checkSharpness(frame->data(), 1280, 720), 0);
        // Recognition works on the loaded picture, so a failure here ends the test instead of
        // producing misleading errors below.
        ASSERT_EQ(kit->loadImage(frame->data(), 1280, 720), CardRecognizer::kOK);
        // The identity card has a recognition call of its own; the other two types are passed to
        // the general one.
        const int status =
            c.type == CardRecognizer::kTypeIDCard ? kit->recognizeChineseIDCard() : kit->recognizeByMainType(c.type);
        EXPECT_EQ(status, CardRecognizer::kOK);
        EXPECT_EQ(kit->getFieldValue(c.nameField), c.name);
        EXPECT_EQ(kit->getFieldValue(c.numberField), c.number);
        // The card's pictures are written for the owner's eyes only.
        const std::string card = NSFileManager::temporaryDirectory() + "/card.jpg";
        const std::string face = NSFileManager::temporaryDirectory() + "/face.jpg";
        ASSERT_EQ(kit->saveImage(card), CardRecognizer::kOK);
        ASSERT_EQ(kit->saveHeadImage(face), CardRecognizer::kOK);
        for (const auto& path : {card, face}) {
            struct stat info {};
            ASSERT_EQ(stat(path.c_str(), &info), 0);
            // The mask drops the file type bits from the mode, leaving the permissions: read and
            // write for the owner, nothing for group or others.
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            EXPECT_NE(UIImage::imageWithContentsOfFile(path), nullptr);
            // The next card writes to the same two paths, so a leftover file could let its checks
            // pass without anything having been saved.
            NSFileManager::defaultManager().removeItemAtPath(path);
        }
        // Another type's recognition reads nothing from this card.
        EXPECT_EQ(kit->recognizeByMainType(c.type == 13 ? 22 : 13), CardRecognizer::kErrorWrongType);
        // The refused attempt also empties the fields, so the name that matched above can no
        // longer be read.
        EXPECT_EQ(kit->getFieldValue(c.nameField), "");

        // Outside its region of interest the kit sees no card.
        kit->setROI(0, 0, 200, 200);
        EXPECT_FALSE(kit->findEdgeLines(frame->data(), 1280, 720).allFound());
    }
}

TEST_F(CameraKitTest, APhotoOfNoCardYieldsNothingAndABlurredCardIsNotSharp)
{
    auto kit = makeKit(CardRecognizer::kTypeIDCard);
    auto empty = frameOf("nocard");
    EXPECT_FALSE(kit->findEdgeLines(empty->data(), 1280, 720).allFound());
    EXPECT_EQ(kit->checkSharpness(empty->data(), 1280, 720), 0);
    // Loading succeeds even without a card in the picture; it is the recognition step that reports
    // kErrorNoCard.
    ASSERT_EQ(kit->loadImage(empty->data(), 1280, 720), CardRecognizer::kOK);
    EXPECT_EQ(kit->recognizeChineseIDCard(), CardRecognizer::kErrorNoCard);
    EXPECT_EQ(kit->getFieldValue(1), "");

    auto blurred = frameOf("idcard-blurred");
    // The blurred card still has all its edges, yet its sharpness is 0. Finding the edges is
    // therefore no proof that a frame is fit to read.
    EXPECT_TRUE(kit->findEdgeLines(blurred->data(), 1280, 720).allFound());
    EXPECT_EQ(kit->checkSharpness(blurred->data(), 1280, 720), 0);

    CardRecognizer notStarted;
    EXPECT_FALSE(notStarted.findEdgeLines(blurred->data(), 1280, 720).allFound());
    EXPECT_EQ(notStarted.loadImage(blurred->data(), 1280, 720), CardRecognizer::kErrorNotInitialised);
}

// Counts frames on the serial queue, slowly enough that frames arriving meanwhile are late.
class SlowReceiver : public AVCaptureVideoDataOutputSampleBufferDelegate {
public:
    // The frame is counted before the wait, so a receiver that is being held has already counted
    // the frame it is holding.
    void captureOutput(AVCaptureVideoDataOutput*, const CMSampleBufferRef& sampleBuffer) override
    {
        auto pixels = CMSampleBufferGetImageBuffer(sampleBuffer);
        CVPixelBufferLockBaseAddress(pixels, 0);
        if (CVPixelBufferGetBaseAddress(pixels) && CVPixelBufferGetWidth(pixels) == 1280)
            frames.fetch_add(1);
        CVPixelBufferUnlockBaseAddress(pixels, 0);
        while (holding.load())
            std::this_thread::yield();
    }
    // Both members are shared between the test's thread and the delegate's queue, which is why
    // they are atomic.
    std::atomic<int> frames{0};
    std::atomic<bool> holding{false};
};

TEST_F(CameraKitTest, ARunningSessionDeliversFramesAtItsRateAndDropsLateOnes)
{
    AVCaptureDevice::setScenePictures({samplePicture("idcard")});
    auto device = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    auto session = AVCaptureSession::create();
    session->addInput(AVCaptureDeviceInput::deviceInputWithDevice(device));
    auto output = AVCaptureVideoDataOutput::create();
    auto receiver = std::make_shared<SlowReceiver>();
    output->setSampleBufferDelegate(receiver, dispatch_queue_create("cameraQueue"));
    session->addOutput(output);

    // One frame interval passes, then the wait lets the delegate's queue finish, so the count can
    // be read without a race.
    auto frame = [&] {
        clock->advance(1.0 / 30);
        dispatch_background_wait_idle();
    };
    frame();
    EXPECT_EQ(receiver->frames, 0); // not running yet
    session->startRunning();
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(receiver->frames, 3);

    // The flag goes up before the clock moves. The first of the three frames is taken and counted,
    // making 4, and keeps the queue busy while the other two are dropped. The frame helper cannot
    // be used here, because its wait would never end while the receiver is held.
    receiver->holding = true; // the receiver is busy: the next frames are late
    clock->advance(1.0 / 30);
    clock->advance(1.0 / 30);
    clock->advance(1.0 / 30);
    // Releasing has to come before the wait for the same reason.
    receiver->holding = false;
    dispatch_background_wait_idle();
    EXPECT_EQ(receiver->frames, 4);
    EXPECT_EQ(output->droppedFrameCount(), 2);

    session->stopRunning();
    frame();
    frame();
    EXPECT_EQ(receiver->frames, 4);
    clock->advance(0); // the receiver is let go on the main queue

    // Permission is looked at when an input is made: the very device that fed the session above
    // now gives none.
    AVCaptureDevice::setAuthorizationStatus(AVAuthorizationStatus::Denied);
    EXPECT_FALSE(AVCaptureDeviceInput::deviceInputWithDevice(device));
}

} // namespace
