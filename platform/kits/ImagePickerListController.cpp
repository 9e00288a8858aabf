/*
 * Shows the picker's pictures as table rows and reports the chosen row, or a cancel, back to the
 * picker. viewDidLoad() builds the table and makes this controller its data source and delegate;
 * from then on the table asks for rows and passes on taps. No list is kept here: the picker is
 * asked for its pictures each time, and a row number is an index into that list.
 */
#include "ImagePickerListController.h"

#include "UIBarButtonItem.h"
#include "UIImage.h"
#include "UIImagePickerController.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationItem.h"

#include <filesystem>

namespace {
// Taller than the thumbnail by 12, which leaves room between the pictures of neighbouring rows.
constexpr double kRowHeight = 76;
constexpr double kThumbnail = 64;
} // namespace

ImagePickerListController::ImagePickerListController(UIImagePickerController* picker) : m_picker(picker) {}

void ImagePickerListController::viewDidLoad()
{
    const bool camera = m_picker->sourceType() == UIImagePickerControllerSourceType::Camera;
    setTitle(camera ? "拍照" : "照片");
    // The list starts under the bar, so that no picture hides behind it.
    setEdgesForExtendedLayout(UIRectEdgeNone);
    // The button's action captures the picker alone, so the button holds no reference to this
    // screen.
    UIImagePickerController* picker = m_picker;
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::initWithTitle(
        "取消", UIBarButtonItemStyle::Plain, [picker](UIBarButtonItem*) { picker->cancel(); }));
    m_table = UITableView::create(view()->bounds());
    m_table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // shared_from_this() needs a shared_ptr that already owns the controller, so this cannot move
    // into the constructor.
    auto self = std::static_pointer_cast<ImagePickerListController>(shared_from_this());
    m_table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_table->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(m_table);
}

long ImagePickerListController::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(m_picker->availablePictures().size());
}

std::shared_ptr<UITableViewCell> ImagePickerListController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                  const NSIndexPath& indexPath)
{
    auto cell = tableView->dequeueReusableCellWithIdentifier("picture");
    if (!cell)
        cell = UITableViewCell::create(UITableViewCellStyle::Default, "picture");
    const auto files = m_picker->availablePictures();
    const auto index = static_cast<size_t>(indexPath.row());
    // The list is fetched anew for each cell and may be shorter than when the rows were counted.
    if (index < files.size()) {
        cell->textLabel()->setText(std::filesystem::path(files[index]).filename().string());
        auto image = UIImage::imageWithContentsOfFile(files[index]);
        // A file that cannot be read sets a null image, which clears the thumbnail a reused cell
        // still carries.
        cell->imageView()->setImage(image ? image->imageByScalingToSize({kThumbnail, kThumbnail}, 2) : nullptr);
    }
    return cell;
}

CGFloat ImagePickerListController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return kRowHeight;
}

void ImagePickerListController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    m_picker->pickPictureAtIndex(static_cast<size_t>(indexPath.row()));
}
