#pragma once

#include "JSValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The one codec of the messages between the application and its renderers (the program that
// reads, styles, lays out and draws a server's page, reads and draws a PDF, or runs a script
// context's page scripts, in a process of its own): a frame of a 4-byte length, a kind, an id and
// the kind's fields, each a 4-byte number, an 8-byte number or a text (its 4-byte length, then its
// bytes), all little-endian. A request's id is the application's (see RendererHost); the renderer
// echoes it in everything it sends while it serves the request, the answer included, and sends 0
// in what it sends of its own accord (its first message, what its timers changed). The pixels of pages and PDF pages
// are left in the drawing area both sides map, never sent. Both sides read what arrives as outside bytes: a reader
// answers false, and reads nothing more, once a field runs past the message or a text past its bound. A new kind takes
// the next free number of its direction; its fields are its own. Below the frames, the fields of the PDF kinds
// (PDFMessages) and the page-script kinds (ScriptMessages).
namespace RendererMessage {

// The largest frame either side sends or accepts: a page's bytes, a picture's, a PDF's.
inline constexpr size_t kMaxBytes = size_t{48} << 20;
// The drawing area both sides map (the renderer's descriptor 4, sealed at this size): a page's
// drawing and a PDF page's pixels are left there, not sent. A page's frame goes to the half its
// Draw names, so that the application shows the last one from where it lies while the next is
// drawn. A rect past its place is drawn at a lower scale.
inline constexpr size_t kDrawingBytes = size_t{16} << 20;
inline constexpr size_t kFrameBytes = kDrawingBytes / 2;

enum class Kind : uint8_t {
    // To the renderer.
    Load = 1,     // html, base address, as text (0 or 1)
    Layout = 2,   // width, viewport height (f64 each)
    Draw = 3,     // x, y, width, height (page points), scale (device pixels a point), all f64; half (u32, 0 or 1)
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
    explicit Writer(Kind kind, uint32_t id = 0);
    Writer& u32(uint32_t value);
    Writer& f64(double value);
    Writer& text(std::string_view value);
    // The whole frame, its length filled in: the writer's bytes are moved into it (a page of
    // megabytes is copied once, into the message), and the writer is left empty.
    std::string frame();

private:
    std::string m_bytes;
};

class Reader {
public:
    // `body`: a frame without its length (kind first).
    explicit Reader(std::string_view body);
    // Nothing for a body too short for its kind and id.
    std::optional<Kind> kind() const { return m_kind; }
    uint32_t id() const { return m_id; }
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
    uint32_t m_id = 0;
};

// A whole frame's id (see Writer::frame), changed in place.
void setId(std::string& frame, uint32_t id);

// The length of the body a frame's 4 length bytes announce; nullopt for none (0) or one past
// kMaxBytes, after which nothing more is read of that side.
std::optional<size_t> bodyLength(const unsigned char* lengthBytes);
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

// The PDF messages: a document's bytes in (PDFOpen), its pages' sizes out (PDFPageSizes); a page
// and the pixels to fill in (PDFDraw), answered by PDFPixels once the renderer left them in the
// drawing area. A reader answers nullopt for anything that does not add up.
namespace PDFMessages {

struct PageSize {
    double width;
    double height;
};
struct PagePixels {
    uint32_t width = 0; // 0 x 0: the page could not be drawn
    uint32_t height = 0;
};

// The most pages a document answers with (the rest are left out), and the sides a page may have
// in points: larger ones are drawn at this size.
inline constexpr size_t kMaxPages = 10000;
inline constexpr double kMaxPageSide = 14400;
// The most pixels a page is drawn into: the drawing area's (RendererMessage::kDrawingBytes).
inline constexpr uint64_t kMaxPagePixels = RendererMessage::kDrawingBytes / 4;

std::string openFrame(std::string_view bytes);
std::string drawFrame(uint32_t page, uint32_t width, uint32_t height);
std::string pageSizesFrame(const std::vector<PageSize>& sizes);
// The rows are in the drawing area: premultiplied native-endian ARGB32, 4 bytes a pixel, no gap.
std::string pixelsFrame(uint32_t width, uint32_t height);

// Whether a page may be drawn into `width` x `height` pixels.
bool drawable(uint64_t width, uint64_t height);
// The pixels a page of `size` points takes at `scale` pixels a point, shrunk to be drawable.
std::pair<uint32_t, uint32_t> pixelSizeFor(PageSize size, double scale);
// A page size as sent: each side within 1 and kMaxPageSide points (not a number: a letter page's).
PageSize boundedSize(PageSize size);

// A PDFPageSizes body (kind first): the pages' sizes, none when the bytes were no document.
std::optional<std::vector<PageSize>> readPageSizes(std::string_view body);
// A PDFPixels body answering a draw of `width` x `height` pixels.
std::optional<PagePixels> readPixels(std::string_view body, uint32_t width, uint32_t height);

} // namespace PDFMessages

// The page-script messages between a script context (JSContext) and its script renderer. Values
// travel as a type (u32: JSValue::Type), then a boolean (u32), a number (f64), a text, or an
// object's JSON text. An outcome (a Completion or an Answer) is whether it threw (u32), then the
// error's message or the value. A reader answers nullopt for anything that does not add up.
namespace ScriptMessages {

// Names of objects, methods and globals; methods of an object; arguments of a call; a value's text
// or JSON; an error's message; how deep an object's JSON may nest (deeper reads as an empty object).
inline constexpr size_t kMaxName = 4096;
inline constexpr uint32_t kMaxMethods = 256;
inline constexpr uint32_t kMaxArguments = 64;
inline constexpr size_t kMaxValueBytes = size_t{8} << 20;
inline constexpr size_t kMaxMessage = size_t{64} << 10;
inline constexpr int kMaxDepth = 128;

struct Call {
    std::string object;
    std::string method;
    std::vector<JSValue> arguments;
};
struct Outcome {
    bool threw = false;
    JSValue value;       // when it did not throw
    std::string message; // when it threw
};
struct Install {
    std::string name;
    std::vector<std::string> methods;
};

void writeValue(RendererMessage::Writer& out, const JSValue& value);
bool readValue(RendererMessage::Reader& in, JSValue& value);

std::string evaluateFrame(std::string_view script);
std::string installFrame(const Install& install);
std::string setGlobalFrame(std::string_view name, const JSValue& value);
std::string getGlobalFrame(std::string_view name);
std::string callFrame(const Call& call);
// Of kind Completion or Answer.
std::string outcomeFrame(RendererMessage::Kind kind, const Outcome& outcome);
std::string readyFrame();

// Readers of bodies (kind first) of their kind.
std::optional<Call> readCall(std::string_view body);
std::optional<Outcome> readOutcome(std::string_view body, RendererMessage::Kind kind);
std::optional<Install> readInstall(std::string_view body);

} // namespace ScriptMessages
