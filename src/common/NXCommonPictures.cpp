// The picture and text-measuring helpers of NXCommon.
#include "common/NXCommon.h"

#include "Dispatch.h"
#include "NSAttributedString.h"
#include "NSFileManager.h"
#include "TextLayout.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A Gaussian blur of premultiplied ARGB pixels, one pass across and one down (the kernel is separable).
std::shared_ptr<UIImage> blurred(const UIImage& picture, double radius)
{
    cairo_surface_t* source = picture.surface();
    if (!source)
        return nullptr;
    const int width = picture.pixelWidth();
    const int height = picture.pixelHeight();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(target);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);

    const double sigma = std::max(radius, 0.0);
    const int reach = static_cast<int>(std::ceil(sigma * 3));
    if (reach > 0 && width > 0 && height > 0) {
        std::vector<double> kernel(2 * reach + 1);
        double sum = 0;
        for (int i = -reach; i <= reach; ++i)
            sum += kernel[i + reach] = std::exp(-(i * i) / (2 * sigma * sigma));
        for (double& weight : kernel)
            weight /= sum;

        unsigned char* data = cairo_image_surface_get_data(target);
        const int stride = cairo_image_surface_get_stride(target);
        std::vector<double> line;
        auto pass = [&](int count, int length, auto pixel) {
            for (int n = 0; n < count; ++n)
                for (int channel = 0; channel < 4; ++channel) {
                    line.assign(length, 0);
                    for (int i = 0; i < length; ++i)
                        for (int k = -reach; k <= reach; ++k)
                            line[i] += kernel[k + reach] * *pixel(n, std::clamp(i + k, 0, length - 1), channel);
                    for (int i = 0; i < length; ++i)
                        *pixel(n, i, channel) = static_cast<unsigned char>(std::clamp(std::lround(line[i]), 0L, 255L));
                }
        };
        pass(height, width,
             [&](int row, int column, int channel) { return data + row * stride + column * 4 + channel; });
        pass(width, height,
             [&](int column, int row, int channel) { return data + row * stride + column * 4 + channel; });
        cairo_surface_mark_dirty(target);
    }
    auto image = UIImage::imageWithSurface(target, picture.scale());
    cairo_surface_destroy(target);
    return image;
}

} // namespace

CGSize NXCommon::sizeOfText(const std::string& text, const UIFont& font, CGSize constrainSize)
{
    NSAttributes attributes;
    attributes.font = font;
    TextLayout::Options options;
    options.width = constrainSize.width;
    options.height = constrainSize.height;
    options.font = font;
    return TextLayout::measure(NSAttributedString(text, attributes), options);
}

std::shared_ptr<UIImage> NXCommon::scale(const std::shared_ptr<UIImage>& picture, CGSize size,
                                         double compressionQuality)
{
    if (!picture)
        return nullptr;
    auto drawn = picture->imageByScalingToSize(size, 1.0);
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
        auto result = picture ? blurred(*picture, radius) : nullptr;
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
    if (!folder || imageName.empty() || imageName.find('/') != std::string::npos || imageName == "." ||
        imageName == "..")
        return std::nullopt;
    const std::string path = *folder + "/" + imageName;
    NSFileManager::defaultManager().createFileAtPath(path, UIImageJPEGRepresentation(picture, 0.2));
    return path;
}
