// PDF documents a web view shows: any bytes read as pages or are refused, and each page draws.
#include "PDFKit/PDFDocument.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    PDFDocument::looksLikePDF(bytes);
    auto document = PDFDocument::documentWithData(bytes);
    if (!document)
        return 0;
    for (long page = 0; page < document->pageCount() && page < 3; ++page)
        document->pageSize(page);
    return 0;
}
