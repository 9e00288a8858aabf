#pragma once

#include "internal/web/RendererMessage.h"

#include <functional>
#include <memory>
#include <span>
#include <string>

class PDFPages;

// What the renderer program does with the PDF messages of a document view (see PDFMessages): it
// reads one document from the bytes given and answers its pages' sizes, and draws a page into
// the pixels asked for. A new document replaces the one before it.
class PDFRenderer {
public:
    using Send = std::function<void(const std::string& frame)>;
    // `drawing`: the drawing area a page's pixels are left in.
    PDFRenderer(Send send, std::span<unsigned char> drawing);
    ~PDFRenderer();
    PDFRenderer(const PDFRenderer&) = delete;
    PDFRenderer& operator=(const PDFRenderer&) = delete;

    static bool handles(RendererMessage::Kind kind);
    // Handles a PDF message; false for one it cannot read.
    bool handle(RendererMessage::Reader& in);

    // Reads `bytes` as a document and draws its first pages as a document view asks for them:
    // the renderer's work on one PDF, in-process.
    static void renderOnce(const std::string& bytes);

private:
    bool open(RendererMessage::Reader& in);
    bool draw(RendererMessage::Reader& in);

    Send m_send;
    std::span<unsigned char> m_drawing;
    std::unique_ptr<PDFPages> m_document;
};
