#pragma once

#include "UIImagePickerControllerDelegate.h"
#include "UINavigationController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class UIImagePickerControllerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

// The system photo picker, for the camera or the photo library. Its pictures are the PNG, JPEG
// and GIF files of a folder that the desktop shell or a test names (setPictureFolder, or the
// environment variable TRAVONIX_PICTURES); it shows them as a list, and a tap on one answers it
// to the delegate (squared when editing is allowed); "取消" cancels. The library is always there;
// the camera only when a picture folder is named, unless availability is set per source.
class UIImagePickerController : public UINavigationController {
public:
    static std::shared_ptr<UIImagePickerController> create();
    UIImagePickerController();
    ~UIImagePickerController() override;

    static bool isSourceTypeAvailable(UIImagePickerControllerSourceType source);
    // Overrides the availability of a source (nullopt: back to the rule above).
    static void setSourceTypeAvailable(UIImagePickerControllerSourceType source, std::optional<bool> available);
    static void setPictureFolder(const std::string& path);
    static std::string pictureFolder();

    UIImagePickerControllerSourceType sourceType() const { return m_sourceType; }
    void setSourceType(UIImagePickerControllerSourceType source) { m_sourceType = source; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    std::shared_ptr<UIImagePickerControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIImagePickerControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The files offered, sorted by name.
    std::vector<std::string> availablePictures() const;
    // What the person's taps do: choose the picture of a row, or cancel.
    void pickPictureAtIndex(size_t index);
    void cancel();

    void loadView() override;

private:
    UIImagePickerControllerSourceType m_sourceType = UIImagePickerControllerSourceType::PhotoLibrary;
    bool m_allowsEditing = false;
    std::weak_ptr<UIImagePickerControllerDelegate> m_delegate;
};
