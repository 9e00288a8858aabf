// PDF pages as the renderer draws them: any bytes read as a document or are refused, and its
// first pages are drawn at two pixels a point, each within the pixels a page may take. Run within
// the renderer's own limits (scripts/fuzz.sh), as the renderer process is.
#include "renderer/pdf/PDFRenderer.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PDFRenderer::renderOnce(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
