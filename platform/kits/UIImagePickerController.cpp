/*
 * Lists the picture files of a folder, loads the one at a chosen index and hands it to the
 * delegate with its crop and, unless it came from the camera, its file URL. The folder and the
 * availability overrides are static and so shared by all pickers; source type, editing flag and
 * delegate belong to each one. Loading the view puts a picture list on the navigation stack. The
 * folder is read afresh for each listing, so a folder change takes effect without a new picker.
 */
#include "UIImagePickerController.h"

#include "CairoBridge.h"
#include "ImagePickerListController.h"
#include "UIImage.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

std::optional<std::string>& folderSetting()
{
    static std::optional<std::string> folder;
    return folder;
}

std::map<UIImagePickerControllerSourceType, bool>& availabilityOverrides()
{
    static std::map<UIImagePickerControllerSourceType, bool> overrides;
    return overrides;
}

bool isPicture(const fs::path& path)
{
    std::string ext = path.extension().string();
    // Lower-cased so that "IMG.JPG" counts as well. The unsigned char parameter matters because
    // std::tolower is undefined for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif";
}

// The largest centred square of the picture, as the phone's editing frame leaves it.
std::shared_ptr<UIImage> squared(const std::shared_ptr<UIImage>& image, CGRect& cropPixels)
{
    const int w = image->pixelWidth(), h = image->pixelHeight();
    const int side = std::min(w, h);
    // For 400 by 300 pixels the side is 300 and the crop starts at (50, 0). An odd remainder goes
    // to the right or bottom: a width of 401 still starts at 50 and leaves 51 columns on the
    // right.
    const int x = (w - side) / 2, y = (h - side) / 2;
    cropPixels = CGRectMake(x, y, side, side);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    // The negative offset shifts the picture so that the crop's corner lands on the origin of the
    // smaller surface; what falls outside the surface is clipped.
    cairo_set_source_surface(cr, UIImageSurface(*image), -x, -y);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto result = UIImageWithSurface(surface, image->scale());
    cairo_surface_destroy(surface);
    return result;
}

} // namespace

std::shared_ptr<UIImagePickerController> UIImagePickerController::create()
{
    return std::make_shared<UIImagePickerController>();
}

UIImagePickerController::UIImagePickerController() = default;
UIImagePickerController::~UIImagePickerController() = default;

// An empty path removes the setting, so pictureFolder falls back to the environment variable.
void UIImagePickerController::setPictureFolder(const std::string& path)
{
    if (path.empty())
        folderSetting().reset();
    else
        folderSetting() = path;
}

std::string UIImagePickerController::pictureFolder()
{
    if (folderSetting())
        return *folderSetting();
    const char* env = std::getenv("TRAVONIX_PICTURES");
    return env ? env : "";
}

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType source)
{
    // An override wins in both directions: it can offer the camera without a folder or hide the
    // library.
    auto it = availabilityOverrides().find(source);
    if (it != availabilityOverrides().end())
        return it->second;
    if (source == UIImagePickerControllerSourceType::Camera)
        return !pictureFolder().empty();
    return true;
}

void UIImagePickerController::setSourceTypeAvailable(UIImagePickerControllerSourceType source,
                                                     std::optional<bool> available)
{
    if (available)
        availabilityOverrides()[source] = *available;
    else
        availabilityOverrides().erase(source);
}

std::vector<std::string> UIImagePickerController::availablePictures() const
{
    std::vector<std::string> files;
    const std::string folder = pictureFolder();
    if (folder.empty())
        return files;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing. A failed open
    // gives an empty list, and an error midway ends the loop with the files found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && isPicture(it->path()))
            files.push_back(it->path().string());
    }
    // Directory iteration has no defined order, and pickPictureAtIndex takes an index into this
    // list, so two readings of an unchanged folder must agree.
    std::sort(files.begin(), files.end());
    return files;
}

void UIImagePickerController::pickPictureAtIndex(size_t index)
{
    // The index counts in the folder as it is now. One past the end, or a file that does not load,
    // ends the call without telling the delegate.
    const auto files = availablePictures();
    if (index >= files.size())
        return;
    auto image = UIImage::imageWithContentsOfFile(files[index]);
    if (!image)
        return;
    UIImagePickerMediaInfo info;
    info.originalImage = image;
    info.cropRect = CGRectMake(0, 0, image->pixelWidth(), image->pixelHeight());
    // squared also overwrites cropRect with the square it cut; without editing the rectangle stays
    // the full picture.
    if (m_allowsEditing)
        info.editedImage = squared(image, info.cropRect);
    if (m_sourceType != UIImagePickerControllerSourceType::Camera)
        info.referenceURL = "file://" + files[index];
    // The delegate may dismiss the picker and so release its last owner while this method is still
    // running; the local reference holds it until the return. It is null when no shared_ptr owns
    // the picker.
    auto keepAlive = weak_from_this().lock();
    if (auto d = delegate())
        d->didFinishPickingMediaWithInfo(this, info);
}

void UIImagePickerController::cancel()
{
    auto keepAlive = weak_from_this().lock();
    // With a delegate, dismissing is left to its handler, whose default does it; without one, or
    // once it has gone, the picker dismisses itself.
    if (auto d = delegate())
        d->imagePickerControllerDidCancel(this);
    else
        dismissViewControllerAnimated(true);
}

void UIImagePickerController::loadView()
{
    UINavigationController::loadView();
    // Controllers already on the stack are kept. The list gets a plain pointer back to the picker,
    // since an owning one would form a cycle with the stack that holds the list.
    if (viewControllers().empty())
        setViewControllers({std::make_shared<ImagePickerListController>(this)});
}
