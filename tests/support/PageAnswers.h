#pragma once

#include "NSRunLoop.h"
#include "PDFDocument.h"
#include "UIView.h"
#include "internal/Renderer.h"
#include "internal/web/WebPage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a page answers later, waited for by turning the main loop (at most `limit` seconds): its
// renderer answers on the run loop, never while the main thread waits.
namespace PageAnswers {

inline constexpr double kPatience = 60;

inline std::vector<CGRect> boxes(const std::shared_ptr<WebPage>& page, const std::string& selector,
                                 double limit = kPatience)
{
    std::optional<std::vector<CGRect>> answer;
    page->boxes(selector, [&answer](std::vector<CGRect> boxes) { answer = std::move(boxes); });
    NSRunLoop::mainRunLoop().runUntil([&] { return answer.has_value(); }, limit);
    return answer.value_or(std::vector<CGRect>());
}

// Once everything asked of the page so far is answered (a tap's link looked up, a layout).
inline bool settle(const std::shared_ptr<WebPage>& page, double limit = kPatience)
{
    bool settled = false;
    page->whenSettled([&settled] { settled = true; });
    return NSRunLoop::mainRunLoop().runUntil([&] { return settled; }, limit);
}

inline size_t picturePixels(const std::shared_ptr<WebPage>& page, double limit = kPatience)
{
    std::optional<size_t> answer;
    page->picturePixels([&answer](size_t pixels) { answer = pixels; });
    NSRunLoop::mainRunLoop().runUntil([&] { return answer.has_value(); }, limit);
    return answer.value_or(0);
}

// The view drawn once its page's frame of what it shows came (the page draws the pixels it holds).
inline std::shared_ptr<UIImage> settledImage(UIView& view, const std::shared_ptr<WebPage>& page, double scale,
                                             double limit = kPatience)
{
    auto image = UIRenderer::renderToImage(view, scale);
    for (int i = 0; page && i < 3 && page->drawing(); ++i) {
        NSRunLoop::mainRunLoop().runUntil([&] { return !page->drawing(); }, limit);
        image = UIRenderer::renderToImage(view, scale);
    }
    return image;
}

// The document the bytes make, once its renderer read them (nullptr when it did not).
inline std::shared_ptr<PDFDocument> openPDF(const std::string& bytes, double limit = kPatience)
{
    bool opened = false;
    std::shared_ptr<PDFDocument> document;
    PDFDocument::open(bytes, [&](std::shared_ptr<PDFDocument> pdf) {
        document = std::move(pdf);
        opened = true;
    });
    NSRunLoop::mainRunLoop().runUntil([&] { return opened; }, limit);
    return document;
}

} // namespace PageAnswers
