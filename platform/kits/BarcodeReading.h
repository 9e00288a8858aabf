#pragma once

// Reading barcodes and QR codes out of camera frames. The decoding library is large and only the
// scanning screens need it, so it lives in a module of its own ("barcode/"), opened the first time
// a frame is read; a missing module reads nothing and says why once.
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" {

// Formats, as bits.
enum : int {
    kTravonixCodeEAN13 = 1,
    kTravonixCodeEAN8 = 2,
    kTravonixCodeCode128 = 4,
    kTravonixCodeQR = 8,
};

struct TravonixCodeArea {
    int left, top, width, height; // the part of the frame to search, in pixels
};

struct TravonixCodeResult {
    int format;                 // one of the bits above
    int cornerX[4], cornerY[4]; // in frame pixels
};

// Reads one code of `formats` in `area` of a BGRX frame (4 bytes a pixel, `width * 4` a row).
// Non-zero when one was found: `result` is filled and `text` gets its UTF-8 text.
typedef int (*TravonixReadCode)(const uint8_t* bgrx, int width, int height, TravonixCodeArea area, int formats,
                                int tryHarder, TravonixCodeResult* result,
                                void (*text)(void* context, const char* utf8, size_t size), void* context);
}

namespace BarcodeReading {

struct Code {
    int format = 0;
    std::string text;
    int minX = 0, minY = 0, maxX = 0, maxY = 0; // the corners' bounds, in frame pixels
};

// One code in `area` of the frame, or false when none was found or the module cannot be opened.
bool read(const uint8_t* bgrx, int width, int height, TravonixCodeArea area, int formats, bool tryHarder, Code& code);

} // namespace BarcodeReading
