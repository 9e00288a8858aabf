// The barcode module (see BarcodeReading.h): the decoding library behind one plain function.
#include "../BarcodeReading.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace {

// Pairs each bit of the caller's mask with the library's format. It is read both ways: to build
// the request and to report what was found, so a new format needs just a row here.
constexpr struct {
    int bit;
    ZXing::BarcodeFormat format;
} kCodeFormats[] = {{kTravonixCodeEAN13, ZXing::BarcodeFormat::EAN13},
                    {kTravonixCodeEAN8, ZXing::BarcodeFormat::EAN8},
                    {kTravonixCodeCode128, ZXing::BarcodeFormat::Code128},
                    {kTravonixCodeQR, ZXing::BarcodeFormat::QRCode}};

} // namespace

extern "C" __attribute__((visibility("default"))) int
travonix_read_code(const uint8_t* bgrx, int width, int height, TravonixCodeArea area, int formats, int tryHarder,
                   TravonixCodeResult* result, void (*text)(void* context, const char* utf8, size_t size),
                   void* context)
{
    ZXing::BarcodeFormats wanted;
    for (const auto& kind : kCodeFormats)
        if (formats & kind.bit)
            wanted |= kind.format;
    // The view refers to the caller's pixels without copying them. Rows must follow each other
    // without padding: 640 pixels take 2560 bytes.
    const ZXing::ImageView frame(bgrx, width, height, ZXing::ImageFormat::BGRX, width * 4);
    ZXing::DecodeHints hints;
    hints.setFormats(wanted);
    hints.setTryRotate(true);
    hints.setTryHarder(tryHarder != 0);
    // One code a frame: the library's several-code search trips over its own checks on linear codes.
    const auto found = ZXing::ReadBarcode(frame.cropped(area.left, area.top, area.width, area.height), hints);
    // Nothing was decoded: `result` is left untouched and `text` is not called.
    if (!found.isValid())
        return 0;
    result->format = 0;
    for (const auto& kind : kCodeFormats)
        if (kind.format == found.format())
            result->format = kind.bit;
    const auto& position = found.position();
    for (int i = 0; i < 4; ++i) {
        // Corners are found within the cropped area; adding its origin gives frame coordinates, so
        // x 20 in an area starting at 100 becomes 120.
        result->cornerX[i] = area.left + position[i].x;
        result->cornerY[i] = area.top + position[i].y;
    }
    const std::string utf8 = found.text();
    // The text lives in a local string, so the callback must copy what it wants to keep.
    text(context, utf8.data(), utf8.size());
    return 1;
}
