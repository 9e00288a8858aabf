/*
 * Scales a picture, makes a plain one from a colour, and blurs one without holding up the caller.
 * Scaling returns null for a null picture, and only the size of the given frame counts when
 * filling.
 */
#include "common/NXPictures.h"

#include "Dispatch.h"
#include "UIColor.h"
#include "UIImage.h"

std::shared_ptr<UIImage> NXPictures::scale(const std::shared_ptr<UIImage>& picture, CGSize size,
                                           double compressionQuality)
{
    if (!picture)
        return nullptr;
    auto drawn = picture->imageByScalingToSize(size, 1.0);
    return UIImage::imageWithData(UIImageJPEGRepresentation(drawn, compressionQuality));
}

std::shared_ptr<UIImage> NXPictures::ImageWithColor(const UIColor& color, CGRect frame)
{
    return UIImage::imageWithColor(color, frame.size, 1.0);
}

void NXPictures::GaussianBlur(const std::shared_ptr<UIImage>& picture, double inputRadius,
                              std::function<void(std::shared_ptr<UIImage>)> resultHandler)
{
    const float radius = static_cast<float>(inputRadius);
    // The lambda shares ownership of the picture, so it stays alive if the caller lets go of it
    // before the blur runs.
    dispatch_async(dispatch_get_global_queue(), [picture, radius, resultHandler = std::move(resultHandler)] {
        auto result = picture ? picture->imageByApplyingGaussianBlur(radius) : nullptr;
        // The handler is copied into this second lambda, and is tested only here, so an empty one
        // is allowed.
        dispatch_async(dispatch_get_main_queue(), [result, resultHandler] {
            if (resultHandler)
                resultHandler(result);
        });
    });
}
