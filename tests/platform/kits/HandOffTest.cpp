/*
 * Covers two places where a screen hands control away: the open-in menu for a document and the
 * image picker. The document controller passes a file's path to an opener function and notes each
 * offer in a list kept by the class. The picker lists the pictures of a folder, and a tap on a row
 * sends the original and the edited image to the delegate, which dismisses the picker. Opener,
 * offers, picture folder and source availability are all static, so the tests clear or restore
 * what they set.
 */
#include "ScreenTest.h"

#include "ImagePickerListController.h"
#include "NSFileManager.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIDocumentInteractionController.h"
#include "UIImage.h"
#include "UIImagePickerController.h"
#include "UINavigationItem.h"
#include "UIViewController.h"
#include "UIWindow.h"

#include <filesystem>

namespace {

TEST(DocumentInteractionTest, TheOpenInMenuRecordsTheFileAndHandsItToTheDesktopOpener)
{
    // The offers are counted from here on, so entries left by earlier tests have to go first.
    UIDocumentInteractionController::clearPresentations();
    const std::string path = NSFileManager::documentsDirectory() + "/dianzibaodan.pdf";
    // The folder must exist before the file can be created in it.
    NSFileManager::defaultManager().createDirectoryAtPath(NSFileManager::documentsDirectory());
    NSFileManager::defaultManager().createFileAtPath(path, "%PDF-1.4\n");
    auto screen = UIView::create(CGRectMake(0, 0, 375, 603));

    auto controller = UIDocumentInteractionController::interactionControllerWithURL("file://" + path);
    // The name is the last component of the path, not the whole URL.
    EXPECT_EQ(controller->name(), "dianzibaodan.pdf");
    std::vector<std::string> opened;
    // The opener's return value says whether an application took the file, and it becomes the
    // result of presenting the menu.
    UIDocumentInteractionController::setOpener([&](const std::string& file) {
        opened.push_back(file);
        return true;
    });
    EXPECT_TRUE(controller->presentOpenInMenuFromRect(CGRectZero, screen, true));
    // The opener refers to a local list and is held by the class, so it must not outlive this
    // test. Removing it also sets up the case below where there is no opener.
    UIDocumentInteractionController::setOpener(nullptr);
    EXPECT_TRUE(controller->isMenuShown());
    ASSERT_EQ(UIDocumentInteractionController::presentations().size(), 1u);
    EXPECT_EQ(UIDocumentInteractionController::presentations()[0].path, path);
    // The opener receives the plain path, with the file scheme removed.
    EXPECT_EQ(opened, std::vector<std::string>{path});

    // No application to take it (no opener, or one that cannot start): offered, not taken.
    EXPECT_FALSE(controller->presentOpenInMenuFromRect(CGRectZero, screen, true));
    EXPECT_FALSE(controller->isMenuShown());
    UIDocumentInteractionController::setOpener([](const std::string&) { return false; });
    EXPECT_FALSE(controller->presentOpenInMenuFromRect(CGRectZero, screen, true));
    UIDocumentInteractionController::setOpener(nullptr);
    // Attempts that nobody took count as offers too: one taken, one without an opener and one
    // refused make three.
    EXPECT_EQ(UIDocumentInteractionController::presentations().size(), 3u);

    auto missing = UIDocumentInteractionController::interactionControllerWithURL("file:///nowhere/x.pdf");
    // A file that does not exist is turned away before it is offered, so the count stays at three.
    EXPECT_FALSE(missing->presentOpenInMenuFromRect(CGRectZero, screen, true));
    EXPECT_EQ(UIDocumentInteractionController::presentations().size(), 3u);
}

// A profile screen that opens the picker and keeps what it answers.
class ProfileScreen : public UIViewController, public UIImagePickerControllerDelegate {
public:
    std::shared_ptr<UIImage> edited;
    std::shared_ptr<UIImage> original;
    // Both images are kept so that a test can compare them. Closing the picker is the delegate's
    // job once a picture is chosen.
    void didFinishPickingMediaWithInfo(UIImagePickerController* picker, const UIImagePickerMediaInfo& info) override
    {
        edited = info.editedImage;
        original = info.originalImage;
        picker->dismissViewControllerAnimated(true);
    }
};

class ImagePickerTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        UIApplication::sharedApplication().reset();
        folder = NSFileManager::temporaryDirectory() + "/pictures";
        std::filesystem::create_directories(folder);
        // The two pictures differ in size, 8 by 4 and 6 by 10, so a test can tell from the size
        // alone which one was picked.
        NSFileManager::defaultManager().createFileAtPath(
            folder + "/a.png", UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::redColor(), {8, 4})));
        NSFileManager::defaultManager().createFileAtPath(
            folder + "/b.jpg", UIImageJPEGRepresentation(UIImage::imageWithColor(UIColor::blueColor(), {6, 10}), 0.9));
        // A file that is no picture, there to show that the picker leaves it out.
        NSFileManager::defaultManager().createFileAtPath(folder + "/notes.txt", "not a picture");
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The folder is a static setting and would otherwise carry over into the next test.
        UIImagePickerController::setPictureFolder("");
        ScreenTest::TearDown();
    }
    std::string folder;
    std::shared_ptr<ProfileScreen> screen = std::make_shared<ProfileScreen>();
};

TEST_F(ImagePickerTest, ThePickerOffersTheFolderAndAnswersTheEditedPicture)
{
    UIImagePickerController::setPictureFolder("");
    EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::PhotoLibrary));
    EXPECT_FALSE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera));
    UIImagePickerController::setPictureFolder(folder);
    // Setting a folder is what makes the camera source available here; the photo library was
    // available before it.
    EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera));
    // An explicit setting wins over the folder, which is still set at this point.
    UIImagePickerController::setSourceTypeAvailable(UIImagePickerControllerSourceType::Camera, false);
    EXPECT_FALSE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera));
    UIImagePickerController::setSourceTypeAvailable(UIImagePickerControllerSourceType::Camera, std::nullopt);

    auto picker = UIImagePickerController::create();
    picker->setSourceType(UIImagePickerControllerSourceType::PhotoLibrary);
    picker->setAllowsEditing(true);
    picker->setDelegate(screen);
    screen->presentViewController(picker, false);
    ASSERT_EQ(screen->presentedViewController(), picker);
    // Three files lie in the folder, but the text file is not offered.
    EXPECT_EQ(picker->availablePictures().size(), 2u);

    // The person taps the second picture in the list.
    auto list = std::dynamic_pointer_cast<ImagePickerListController>(picker->topViewController());
    ASSERT_NE(list, nullptr);
    // The table's rows need their final places before a rectangle can be asked for.
    window->layoutIfNeeded();
    auto table = list->tableView();
    // The row's rectangle is in the table's coordinates, while taps are given in the window's.
    const CGRect row = table->convertRectToView(table->rectForRowAtIndexPath({0, 1}), window.get());
    tapAt({CGRectGetMidX(row), CGRectGetMidY(row)});
    ASSERT_NE(screen->original, nullptr);
    // 6 by 10 is the size of b.jpg, so the second row was the one chosen.
    EXPECT_EQ(screen->original->size(), CGSizeMake(6, 10));
    ASSERT_NE(screen->edited, nullptr);
    // The square takes the shorter side: 6 by 10 becomes 6 by 6.
    EXPECT_EQ(screen->edited->size(), CGSizeMake(6, 6)) << "editing squares the picture";
    // The delegate has dismissed the picker by the time the tap helper returns.
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(ImagePickerTest, CancelDismissesThePickerWhenTheDelegateLeavesItToTheDefault)
{
    UIImagePickerController::setPictureFolder(folder);
    auto picker = UIImagePickerController::create();
    picker->setSourceType(UIImagePickerControllerSourceType::Camera);
    // ProfileScreen overrides only the finishing callback, so cancelling falls to the delegate's
    // default behaviour.
    picker->setDelegate(screen);
    screen->presentViewController(picker, false);
    auto list = std::dynamic_pointer_cast<ImagePickerListController>(picker->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "拍照");
    auto cancel = list->navigationItem()->rightBarButtonItem();
    ASSERT_NE(cancel, nullptr);
    // Runs the button's action directly, with the button as its sender, instead of tapping it.
    cancel->action()(cancel.get());
    // Gives the dismissal time to finish before the screen is examined.
    clock->advance(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // No picture may reach the delegate when the person cancels.
    EXPECT_EQ(screen->original, nullptr);
}

} // namespace
