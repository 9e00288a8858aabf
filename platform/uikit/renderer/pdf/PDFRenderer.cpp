/*
 * Turns PDF messages into work on a single held document: opening replaces it and answers with
 * page sizes, drawing fills the shared drawing area and answers with the pixel size. A draw
 * therefore depends on an earlier successful open. The pixels themselves are not part of the
 * answer.
 */
#include "PDFRenderer.h"

#include "PDFPages.h"
#include "internal/web/RendererMessage.h"

#include <utility>
#include <vector>

using RendererMessage::Kind;
using RendererMessage::Reader;
using RendererMessage::Writer;

PDFRenderer::PDFRenderer(Send send, std::span<unsigned char> drawing) : m_send(std::move(send)), m_drawing(drawing) {}

PDFRenderer::~PDFRenderer() = default;

bool PDFRenderer::handles(Kind kind)
{
    return kind == Kind::PDFOpen || kind == Kind::PDFDraw;
}

bool PDFRenderer::handle(Reader& in)
{
    if (!in.kind())
        return false;
    switch (*in.kind()) {
    case Kind::PDFOpen:
        return open(in);
    case Kind::PDFDraw:
        return draw(in);
    default:
        return false;
    }
}

// Answers the pages' sizes; none when the bytes are not a document.
bool PDFRenderer::open(Reader& in)
{
    std::string bytes;
    // A malformed message returns false, unanswered, and leaves the current document alone;
    // well-formed bytes that are no PDF return true with an empty list.
    if (!in.text(bytes) || !in.complete())
        return false;
    // Freed first, so the old and new documents are not held together. If the new one fails to
    // open, later draws answer 0 x 0.
    m_document.reset();
    m_document = PDFPages::open(std::move(bytes));
    std::vector<PDFMessages::PageSize> sizes;
    if (m_document) {
        for (const auto& size : m_document->pageSizes()) {
            if (sizes.size() == PDFMessages::kMaxPages)
                break;
            sizes.push_back({size.width, size.height});
        }
    }
    m_send(PDFMessages::pageSizesFrame(sizes));
    return true;
}

// Leaves the page's pixels in the drawing area and answers their size, or none (0 x 0) when it
// could not be drawn.
bool PDFRenderer::draw(Reader& in)
{
    uint32_t index = 0, width = 0, height = 0;
    if (!in.u32(index) || !in.u32(width) || !in.u32(height) || !in.complete())
        return false;
    // The fit is checked here because PDFPages::draw is given no buffer length. Widening to size_t
    // comes before the multiplication, so it is not done in 32 bits: 1000 x 500 needs 2,000,000
    // bytes.
    const bool drawn = m_document && PDFMessages::drawable(width, height) &&
                       size_t(width) * height * 4 <= m_drawing.size() &&
                       m_document->draw(index, width, height, m_drawing.data());
    m_send(PDFMessages::pixelsFrame(drawn ? width : 0, drawn ? height : 0));
    return true;
}

void PDFRenderer::renderOnce(const std::string& bytes)
{
    std::vector<unsigned char> drawing(PDFMessages::kMaxPagePixels * 4);
    PDFRenderer renderer([](const std::string&) {}, drawing);
    const std::string open = PDFMessages::openFrame(bytes);
    // Going through handle with built frames exercises the same decoding and checks as a live
    // view; the reader starts past the frame's first four bytes.
    Reader openIn(std::string_view(open).substr(4));
    renderer.handle(openIn);
    if (!renderer.m_document)
        return;
    const auto& sizes = renderer.m_document->pageSizes();
    for (size_t page = 0; page < sizes.size() && page < 3; ++page) {
        const auto pixels = PDFMessages::pixelSizeFor({sizes[page].width, sizes[page].height}, 2.0);
        const std::string draw = PDFMessages::drawFrame(static_cast<uint32_t>(page), pixels.first, pixels.second);
        Reader drawIn(std::string_view(draw).substr(4));
        renderer.handle(drawIn);
    }
}
