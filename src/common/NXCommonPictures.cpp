// The picture and text-measuring helpers of NXCommon.
#include "common/NXCommon.h"

#include "Dispatch.h"
#include "NSAttributedString.h"
#include "NSFileManager.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"

// Measures text and scales, fills, blurs and stores pictures, keeping no state between calls.
// Measuring, scaling and filling return their result directly, while the blur hands its result to
// a callback later, through a background queue and then the main queue. Storing asks
// getUserPathWithUserid for the user's image folder first, and writes only when both the folder
// and the file name are accepted.
CGSize NXCommon::sizeOfText(const std::string& text, const UIFont& font, CGSize constrainSize)
{
    NSAttributes attributes;
    attributes.font = font;
    return NSStringDrawing::boundingRectWithSize(text, constrainSize, NSStringDrawingUsesLineFragmentOrigin, attributes)
        .size;
}

std::shared_ptr<UIImage> NXCommon::scale(const std::shared_ptr<UIImage>& picture, CGSize size,
                                         double compressionQuality)
{
    if (!picture)
        return nullptr;
    auto drawn = picture->imageByScalingToSize(size, 1.0);
    // The scaled picture goes through JPEG and back, so the result carries the compression loss
    // and, as JPEG stores no alpha, no transparency.
    return UIImage::imageWithData(UIImageJPEGRepresentation(drawn, compressionQuality));
}

std::shared_ptr<UIImage> NXCommon::ImageWithColor(const UIColor& color, CGRect frame)
{
    return UIImage::imageWithColor(color, frame.size, 1.0);
}

void NXCommon::GaussianBlur(const std::shared_ptr<UIImage>& picture, double inputRadius,
                            std::function<void(std::shared_ptr<UIImage>)> resultHandler)
{
    const float radius = static_cast<float>(inputRadius);
    dispatch_async(dispatch_get_global_queue(), [picture, radius, resultHandler = std::move(resultHandler)] {
        // A null picture is not an early exit: the handler still runs on the main queue, with a
        // null result.
        auto result = picture ? picture->imageByApplyingGaussianBlur(radius) : nullptr;
        dispatch_async(dispatch_get_main_queue(), [result, resultHandler] {
            if (resultHandler)
                resultHandler(result);
        });
    });
}

std::optional<std::string> NXCommon::saveImage(const std::shared_ptr<UIImage>& picture, const std::string& imageName,
                                               const std::string& userId)
{
    auto folder = getUserPathWithUserid(userId, UserFileType::Image);
    // The name must be a single path component, as it is appended to the folder unchanged.
    if (!folder || imageName.empty() || imageName.find('/') != std::string::npos || imageName == "." ||
        imageName == "..")
        return std::nullopt;
    const std::string path = *folder + "/" + imageName;
    NSFileManager::defaultManager().createFileAtPath(path, UIImageJPEGRepresentation(picture, 0.2));
    return path;
}
