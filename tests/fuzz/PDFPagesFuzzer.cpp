// PDF pages a web view draws: any document that reads as PDF has its first pages drawn, each into
// a picture of its size within a bound.
#include "CGContext.h"
#include "PDFKit/PDFDocument.h"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto document = PDFDocument::documentWithData(bytes);
    if (!document)
        return 0;
    for (long page = 0; page < document->pageCount() && page < 3; ++page) {
        CGSize own = document->pageSize(page);
        if (!(own.width >= 1 && own.height >= 1))
            own = CGSizeMake(1, 1);
        // The picture's size is bounded, not the page's: the page draws into it scaled down.
        const double scale = std::min({1.0, 600 / own.width, 800 / own.height});
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(own.width * scale, own.height * scale), false, 1.0);
        CGContextRef context = UIGraphicsGetCurrentContext();
        CGContextScaleCTM(context, scale, scale);
        document->renderPage(page, context);
        UIGraphicsEndImageContext();
    }
    return 0;
}
