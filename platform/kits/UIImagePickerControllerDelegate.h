#pragma once

#include "UIGeometry.h"

#include <memory>
#include <string>

class UIImage;
class UIImagePickerController;

// What the picker answers for a chosen picture (the phone's info dictionary, by its keys).
struct UIImagePickerMediaInfo {
    std::string mediaType = "public.image"; // UIImagePickerControllerMediaType
    std::shared_ptr<UIImage> originalImage; // UIImagePickerControllerOriginalImage
    std::shared_ptr<UIImage> editedImage;   // UIImagePickerControllerEditedImage (editing allowed)
    CGRect cropRect;                        // UIImagePickerControllerCropRect, in pixels
    std::string referenceURL;               // UIImagePickerControllerReferenceURL (library only)
};

// Told what the person chose in the photo picker. A delegate that does not handle the cancel
// leaves it to the default, which dismisses the picker, as on the phone; after a choice the
// delegate dismisses the picker itself.
class UIImagePickerControllerDelegate {
public:
    virtual ~UIImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMediaWithInfo(UIImagePickerController* picker, const UIImagePickerMediaInfo& info)
    {
        (void)picker;
        (void)info;
    }
    virtual void imagePickerControllerDidCancel(UIImagePickerController* picker);
};
