// PDF documents as the renderer reads them: any bytes read as pages or are refused, and the pages'
// sizes it answers read back as the application reads them.
#include "internal/web/RendererMessage.h"
#include "renderer/pdf/PDFPages.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto document = PDFPages::open(std::string(reinterpret_cast<const char*>(data), size));
    if (!document)
        return 0;
    std::vector<PDFMessages::PageSize> sizes;
    for (const auto& page : document->pageSizes())
        sizes.push_back({page.width, page.height});
    const std::string frame = PDFMessages::pageSizesFrame(sizes);
    const auto read = PDFMessages::readPageSizes(std::string_view(frame).substr(4));
    if (!read || read->size() != std::min(sizes.size(), PDFMessages::kMaxPages))
        __builtin_trap(); // what the renderer writes, the application reads
    return 0;
}
