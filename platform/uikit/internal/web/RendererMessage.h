#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One message between a web view and its page renderer (the program that reads, styles, lays out
// and draws a server's page in a process of its own): a frame of a 4-byte length, a kind and the
// kind's fields, each a 4-byte number, an 8-byte number or a text (its 4-byte length, then its
// bytes), all little-endian. Both sides read what arrives as outside bytes: a reader answers
// false, and reads nothing more, once a field runs past the message or a text past its bound. A
// new kind takes the next free number of its direction; its fields are its own.
namespace RendererMessage {

// The largest frame either side sends or accepts: a page's bytes, a picture's, a PDF's.
inline constexpr size_t kMaxBytes = size_t{48} << 20;
// The drawing area both sides map (the renderer's descriptor 4, sealed at this size): a page's
// drawing and a PDF page's pixels are left there, not sent. A rect past it is drawn at a lower scale.
inline constexpr size_t kDrawingBytes = size_t{16} << 20;

enum class Kind : uint8_t {
    // To the renderer.
    Load = 1,     // html, base address, as text (0 or 1)
    Layout = 2,   // width, viewport height (f64 each)
    Draw = 3,     // x, y, width, height (page points), scale (device pixels a point), all f64
    LinkAt = 4,   // x, y (f64)
    Boxes = 5,    // selector
    Pictures = 6, // (nothing): the pixels of the page's pictures
    Fetched = 7,  // address, found (0 or 1), bytes: what a Fetch asked for
    PDFOpen = 8,  // a PDF document's bytes (see PDFMessages)
    PDFDraw = 9,  // page index, pixel width, height (u32 each)
    // Page scripts (see ScriptMessages); each is answered by a Completion, with Calls before it.
    Evaluate = 10,  // script
    Install = 11,   // global name, method count, method names: an object whose methods Call
    SetGlobal = 12, // name, value
    GetGlobal = 13, // name
    Answer = 14,    // a Call's outcome
    // A tap.
    ClickableAt = 15, // x, y (f64): the elements a tap there reaches (see ClickChain)
    // From the renderer.
    Content = 64,      // title, text, script count, scripts: once the page is read
    Size = 65,         // content width, height (f64): after Load's layout, Layout and Fetched
    Pixels = 66,       // scale drawn at (f64), pixel width, height (u32): the rows are left in the
                       // drawing area, premultiplied native-endian ARGB32 (4 bytes a pixel, no gap)
    Link = 67,         // found (0 or 1), address
    BoxList = 68,      // count, then x, y, width, height (f64) each
    Count = 69,        // a number (u32)
    Fetch = 70,        // address, wait (0 or 1): a resource the page needs; with wait the renderer
                       // waits for the Fetched answer before it goes on
    PDFPageSizes = 71, // count, then width, height (f64 points) each: none when no document
    PDFPixels = 72,    // pixel width, height (u32; 0 x 0 when not drawn): the rows are left in the
                       // drawing area, as Pixels' are
    Call = 73,         // object, method, argument count, values: a script calls an installed
                       // object's method and waits for the Answer
    Completion = 74,   // an Evaluate's (or other script message's) outcome
    Ready = 75,        // (nothing): a script renderer is ready for its first message
    // A tap's elements; what a page's timers changed.
    Clickable = 76,       // count, then id, onclick (texts) each, the element hit first (see ClickChain)
    DocumentChanged = 77, // title, background (texts): sent unasked when a script renderer's timers
                          // changed what a view shows of the document
};

class Writer {
public:
    explicit Writer(Kind kind);
    Writer& u32(uint32_t value);
    Writer& f64(double value);
    Writer& text(std::string_view value);
    // The whole frame, its length filled in.
    std::string frame() const;

private:
    std::string m_bytes;
};

class Reader {
public:
    // `body`: a frame without its length (kind first).
    explicit Reader(std::string_view body);
    std::optional<Kind> kind() const { return m_kind; }
    bool u32(uint32_t& value);
    bool f64(double& value);
    // A text of at most `limit` bytes.
    bool text(std::string& value, size_t limit = kMaxBytes);
    // A text's bytes without copying them (valid while the message is).
    bool view(std::string_view& value, size_t limit = kMaxBytes);
    // Whether every field read so far was whole and nothing is left over.
    bool complete() const { return m_ok && m_at == m_body.size(); }
    bool ok() const { return m_ok; }

private:
    bool take(void* out, size_t size);

    std::string_view m_body;
    size_t m_at = 0;
    bool m_ok = true;
    std::optional<Kind> m_kind;
};

// Writes a whole frame to `fd`; false when the other side is gone.
bool send(int fd, const std::string& frame);
// Reads one frame's body from `fd` (blocking), within kMaxBytes; nullopt when the other side is
// gone or sent a length past the bound. `deadline` (milliseconds of CLOCK_MONOTONIC, negative for
// none) bounds the wait: nullopt past it.
std::optional<std::string> receive(int fd, int64_t deadline = -1);
// Whether `fd` has bytes to read (or has ended) before `deadline` (as receive's).
bool readable(int fd, int64_t deadline);
// CLOCK_MONOTONIC now, in milliseconds.
int64_t nowMilliseconds();

} // namespace RendererMessage
