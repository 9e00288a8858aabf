/*
 * Reads one code from a frame through a function looked up in a separately loaded module, and
 * turns its four corners into an upright box.
 */
#include "BarcodeReading.h"

#include "LazyLibrary.h"
#include "NSLog.h"

#include <algorithm>
#include <mutex>

namespace BarcodeReading {

namespace {

constexpr const char* kBarcodeModule = "libtravonix-barcode.so";

TravonixReadCode codeReader()
{
    // Function statics are set up once, even with several threads calling; the library must come
    // before the reader taken from it.
    static LazyLibrary library(LazyLibrary::besideExecutable(kBarcodeModule));
    static const TravonixReadCode reader = library.function<TravonixReadCode>("travonix_read_code");
    static std::once_flag told;
    if (!reader)
        std::call_once(told, [] { NSLog("codes cannot be read: " + library.error()); });
    return reader;
}

void appendCodeText(void* context, const char* utf8, size_t size)
{
    // The context is the code.text that read passed in; the size is given, so no closing zero is
    // relied on.
    static_cast<std::string*>(context)->assign(utf8, size);
}

} // namespace

bool read(const uint8_t* bgrx, int width, int height, TravonixCodeArea area, int formats, bool tryHarder, Code& code)
{
    const TravonixReadCode reader = codeReader();
    TravonixCodeResult result{};
    if (!reader || !reader(bgrx, width, height, area, formats, tryHarder ? 1 : 0, &result, appendCodeText, &code.text))
        return false;
    code.format = result.format;
    // Corners may be tilted: x values 10, 50, 48 and 8 give 8 to 50.
    code.minX = *std::min_element(result.cornerX, result.cornerX + 4);
    code.maxX = *std::max_element(result.cornerX, result.cornerX + 4);
    code.minY = *std::min_element(result.cornerY, result.cornerY + 4);
    code.maxY = *std::max_element(result.cornerY, result.cornerY + 4);
    return true;
}

} // namespace BarcodeReading
