/*
 * Gives delegates a default cancel that dismisses the picker with animation and ignores null.
 */
#include "UIImagePickerControllerDelegate.h"

#include "UIImagePickerController.h"

void UIImagePickerControllerDelegate::imagePickerControllerDidCancel(UIImagePickerController* picker)
{
    if (picker)
        picker->dismissViewControllerAnimated(true);
}
