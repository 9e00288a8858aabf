// The table of the web layout module (see WebLayoutModule.h).
#include "internal/web/WebLayoutModule.h"

#include "WebPageLayout.h"

#include <memory>

namespace {

// What the caller holds as an opaque `void*`: a heap object owning one share of the page, so the
// page lives at least until destroyLayout.
struct LayoutHandle {
    std::shared_ptr<WebPageLayout> page;
};

// Borrows the page without taking a share; the handle must come from createLayout and not be
// destroyed yet.
WebPageLayout& pageOf(void* handle)
{
    return *static_cast<LayoutHandle*>(handle)->page;
}

// `html` is taken by its length and needs no terminator; `baseURL` is read up to its terminating
// zero.
void* createLayout(const char* html, size_t size, const char* baseURL)
{
    return new LayoutHandle{WebPageLayout::create(std::string(html, size), baseURL)};
}

void destroyLayout(void* handle)
{
    delete static_cast<LayoutHandle*>(handle);
}

void layOut(void* handle, double width, double viewportHeight, double* contentWidth, double* contentHeight)
{
    WebPageLayout& page = pageOf(handle);
    // Laid out first: the size read below is the one this pass leaves.
    page.layout(width, viewportHeight);
    *contentWidth = page.contentSize().width;
    *contentHeight = page.contentSize().height;
}

void drawLayout(void* handle, cairo_t* cr, double x, double y, double width, double height)
{
    pageOf(handle).draw(cr, CGRectMake(x, y, width, height));
}

// Returns 1 exactly when `answer` was called. The string is a local here, so `answer` must copy
// what it keeps.
int linkAtPoint(void* handle, double x, double y, void (*answer)(void*, const char*), void* context)
{
    const auto url = pageOf(handle).linkAt(CGPointMake(x, y));
    if (url)
        answer(context, url->c_str());
    return url ? 1 : 0;
}

void boxesOf(void* handle, const char* selector, void (*each)(void*, double, double, double, double), void* context)
{
    for (const CGRect& box : pageOf(handle).boxes(selector))
        each(context, box.origin.x, box.origin.y, box.size.width, box.size.height);
}

void titleOf(void* handle, void (*answer)(void*, const char*), void* context)
{
    // The title is a temporary that lasts only until `answer` returns.
    answer(context, pageOf(handle).title().c_str());
}

void setOnChange(void* handle, void (*changed)(void*), void* context)
{
    // Replaces any earlier callback. `context` is kept as a bare pointer, so it must outlive the
    // page or the next replacement.
    pageOf(handle).onChange = [changed, context] { changed(context); };
}

size_t picturePixelsOf(void* handle)
{
    return pageOf(handle).picturePixels();
}

void contentOf(void* handle, void (*answer)(void*, const char*, const char*),
               void (*script)(void*, const char*, size_t), void* context)
{
    // A reference into the page: the callbacks must not destroy the handle while this runs.
    const PageContent& content = pageOf(handle).content();
    answer(context, content.title.c_str(), content.text.c_str());
    // Scripts follow the title and text, in order, each with its length, so a zero byte inside one
    // does not cut it.
    for (const std::string& source : content.scripts)
        script(context, source.data(), source.size());
}

// Filled by position: the order must match the struct's fields.
constexpr TravonixWebLayoutFunctions kWebLayoutFunctions{createLayout,    destroyLayout, layOut,  drawLayout,
                                                         linkAtPoint,     boxesOf,       titleOf, setOnChange,
                                                         picturePixelsOf, contentOf};

} // namespace

// Unmangled and exported, so the table can be looked up by name; it is static and never freed by
// the caller.
extern "C" __attribute__((visibility("default"))) const TravonixWebLayoutFunctions* travonix_web_layout_functions()
{
    return &kWebLayoutFunctions;
}
