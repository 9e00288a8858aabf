#pragma once

// The web layout module: HTML and CSS layout (litehtml and what it loads) in a library of its own
// ("layout/"), opened when the first page is made, so that a start-up does not load it. Its code
// calls the platform inside the executable; the executable calls it through this table.
#include <cstddef>

typedef struct _cairo cairo_t;

extern "C" {

struct TravonixWebLayoutFunctions {
    void* (*create)(const char* html, size_t size, const char* baseURL);
    void (*destroy)(void* page);
    // Lays the page out and answers its content size.
    void (*layout)(void* page, double width, double viewportHeight, double* contentWidth, double* contentHeight);
    void (*draw)(void* page, cairo_t* cr, double x, double y, double width, double height);
    // `answer` gets the link's address; non-zero when there is a link at the point.
    int (*linkAt)(void* page, double x, double y, void (*answer)(void* context, const char* url), void* context);
    void (*boxes)(void* page, const char* selector,
                  void (*each)(void* context, double x, double y, double width, double height), void* context);
    void (*title)(void* page, void (*answer)(void* context, const char* title), void* context);
    // `changed` runs when a remote picture arrived and the page was laid out again.
    void (*setOnChange)(void* page, void (*changed)(void* context), void* context);
    size_t (*picturePixels)(void* page);
    // What the page's scripts see of it, from the same parse: `answer` gets its title and text,
    // `script` each inline script in page order.
    void (*content)(void* page, void (*answer)(void* context, const char* title, const char* text),
                    void (*script)(void* context, const char* source, size_t size), void* context);
};

// The module's one exported symbol.
const TravonixWebLayoutFunctions* travonix_web_layout_functions();
}
