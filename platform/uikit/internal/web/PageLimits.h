#pragma once

#include <cstddef>

// What one web page may cost, whatever its server sent. The size limits are checked on the tree
// the HTML parser builds for the page, parsed once (the elements it adds itself, re-opened
// formatting tags and implied table parts, count as written ones): the page is laid out as far as
// it stays within them. Tables are checked again on the laid-out elements, as the styles make
// them: a page whose styles nest tables deeper shows as its text. Time and memory are the
// renderer's own limits, below.
namespace PageLimits {

// The parser's tree, in bytes, in nodes (elements, texts and comments) and in how deep a formatting
// element (b, i, a, font...) opens: the parser stops there, and a page that needs more is read as
// far as it got. The parser looks through the open elements down to the innermost formatting one
// for each character of text, so its work grows with the page's length times that depth: twice
// the depth the layout keeps (kDepth, below) bounds it to a few times a flat page's.
inline constexpr size_t kParseBytes = size_t{32} << 20;
inline constexpr size_t kParseNodes = 21000;
inline constexpr size_t kParseDepth = 512;
// Elements of the page, and how deep they nest (from <html>): deeper tags are left out and their
// content joins the element at the bound.
inline constexpr size_t kElements = 10000;
inline constexpr size_t kDepth = 256;
// Tables inside tables: a table nested deeper shows its cells' content without the table.
inline constexpr size_t kTableNesting = 4;
// A page's title as the application reads it: a longer one is cut.
inline constexpr size_t kTitleBytes = size_t{64} << 10;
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
// The renderer that reads, styles, lays out and draws a page runs under limits the system keeps:
// its address space, its processor time and no core file. Past the address space an allocation
// fails and the renderer ends; past the processor time the system ends it.
inline constexpr size_t kRendererAddressSpace = size_t{512} << 20;
inline constexpr unsigned kRendererProcessorSeconds = 30;
// The web view's wall-clock budgets, in seconds: from a page's bytes to its first drawing, and for
// each later step (a layout at another width, a frame, a picture laid in). A renderer past one is
// killed and the page shows as its text in a new one, or as a message when that fails too.
inline constexpr double kFirstDrawSeconds = 5;
inline constexpr double kFrameSeconds = 1;

} // namespace PageLimits
