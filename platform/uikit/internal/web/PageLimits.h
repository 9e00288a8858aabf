#pragma once

#include <cstddef>

// What one web page may cost, whatever its server sent. The limits are checked on the tree the
// HTML parser builds for the page (the elements it adds itself, re-opened formatting tags and
// implied table parts, count as written ones), and again on the page's laid-out elements: the
// page is laid out as far as it stays within them, and a page the layout would still find beyond
// them shows as its text.
namespace PageLimits {

// The parser's tree, in bytes, and the parser's processor time, in seconds: a page that needs more
// is read as far as fits (halved until it does, each try with kParseSeconds, all within the
// page's time).
inline constexpr size_t kParseBytes = size_t{32} << 20;
inline constexpr double kParseSeconds = 1;
// Elements of the page, and how deep they nest (from <html>): deeper tags are left out and their
// content joins the element at the bound.
inline constexpr size_t kElements = 10000;
inline constexpr size_t kDepth = 256;
// Tables inside tables: a table nested deeper shows its cells' content without the table.
inline constexpr size_t kTableNesting = 4;
// Text held (text, attributes and style sheets, in UTF-8 bytes), of which style sheets at most
// kStyleBytes; a word is measured and drawn kWordBytes at a time at most.
inline constexpr size_t kTextBytes = size_t{256} << 10;
inline constexpr size_t kStyleBytes = size_t{64} << 10;
inline constexpr size_t kWordBytes = 256;
// Text sizes a page may ask for, in pixels: a larger one is drawn at this size.
inline constexpr int kFontSize = 256;
// Pixels of the page's pictures held at once: each picture is held at no more than the size it is
// drawn at (in device pixels, once laid out) and at most kPicturePixels; pictures past the page's
// budget are not drawn.
inline constexpr size_t kPicturePixels = size_t{4} << 20;
inline constexpr size_t kPagePicturePixels = size_t{16} << 20;
// An unoptimised build (the tests' Debug build, with the sanitizers) styles, lays out and draws a
// page several times slower than the optimised build the budgets below are set for, and slower
// still on a machine whose other processors are busy; its budgets are that much longer, so that a
// page within the limits shows there as it does in the program.
#if defined(__OPTIMIZE__)
inline constexpr double kBuildSlowdown = 1;
#else
inline constexpr double kBuildSlowdown = 5;
#endif
// Processor time, in seconds. Reading, styling and first laying out the page (the parse's time
// included) share kPageSeconds, and each later layout (at another width, or once pictures came)
// has kLayoutSeconds: a page past it shows as its text, which has kTextSeconds to be made and laid
// out (past that the page shows empty). A frame's drawing past kFrameSeconds shows what was drawn,
// and later frames the page's text. A page so costs at most kPageSeconds + kTextSeconds before it
// is first drawn, and any frame at most kFrameSeconds.
inline constexpr double kPageSeconds = 2 * kBuildSlowdown;
inline constexpr double kLayoutSeconds = 2 * kBuildSlowdown;
inline constexpr double kTextSeconds = 0.5 * kBuildSlowdown;
inline constexpr double kFrameSeconds = 1 * kBuildSlowdown;

} // namespace PageLimits
