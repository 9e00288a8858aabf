// Picture files from the network and the disk caches: PNG, JPEG and GIF read from their headers,
// decoded as one picture, and as an animation's frames.
#include "CoreGraphics/CGImageSource.h"
#include "UIImage.h"
#include "internal/PictureDecoding.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    PictureDecoding::readHeader(bytes);
    if (auto image = UIImage::imageWithData(bytes, 2.0)) {
        volatile double sink = image->size().width + image->size().height;
        (void)sink;
    }
    if (auto source = CGImageSource::createWithData(bytes)) {
        for (size_t i = 0; i < source->count() && i < 4; ++i) {
            source->delayAtIndex(i);
            source->imageAtIndex(i);
        }
    }
    return 0;
}
