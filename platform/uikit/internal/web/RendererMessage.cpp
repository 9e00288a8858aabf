/*
 * Turns messages into length-prefixed byte frames and back, and moves those frames over a
 * descriptor. On the way out a frame builder starts a Writer, appends the fields in order and
 * takes the finished bytes; setId can still change the id in place before send writes them. On the
 * way in receive checks the announced length, reads the body and returns it, and a Reader steps
 * through it field by field until complete confirms that nothing is left over. Nothing in the
 * bytes names a field, so a builder and its reader must agree on the order and width of what they
 * write and read.
 */
#include "RendererMessage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace RendererMessage {

namespace {

// Appends the low `bytes` bytes of `value`, least significant first, whatever the machine's own
// order: 0x0102 in 4 bytes becomes 02 01 00 00. Higher bits are dropped.
void putLittle(std::string& out, uint64_t value, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The caller guarantees that `bytes` bytes can be read. Each byte is widened to 64 bits before its
// shift, since a shift of 32 or more on a plain int would be undefined.
uint64_t getLittle(const unsigned char* in, size_t bytes)
{
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
        value |= uint64_t{in[i]} << (8 * i);
    return value;
}

} // namespace

// Waits until `fd` is readable or the deadline passed; false past it or on an error.
bool readable(int fd, int64_t deadline)
{
    // The time left is worked out again on each turn, so a signal that interrupts poll does not
    // lengthen the wait.
    while (true) {
        int timeout = -1;
        if (deadline >= 0) {
            const int64_t left = deadline - nowMilliseconds();
            // A deadline already reached answers false without a poll, even if bytes are waiting.
            if (left <= 0)
                return false;
            timeout = static_cast<int>(left);
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, timeout);
        // A hang-up or an error on the descriptor also counts as ready; the read that follows then
        // reports it.
        if (ready > 0)
            return true;
        // A poll that timed out (0) goes round again and ends at the deadline check above.
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

namespace {

// Fills all of `out` or answers false. The deadline is one point in time for the whole read, so a
// sender that trickles single bytes cannot extend it.
bool readFully(int fd, char* out, size_t size, int64_t deadline)
{
    while (size > 0) {
        if (!readable(fd, deadline))
            return false;
        const ssize_t got = read(fd, out, size);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the stream: bytes already taken for this read are then of no use, as
        // the field is incomplete.
        if (got <= 0)
            return false;
        out += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace

namespace {
// A body's kind and id, before its fields.
constexpr size_t kHeaderBytes = 5;
} // namespace

// Four placeholder bytes stand where the length goes until frame() fills them in. The kind is then
// at index 4 and the id at 5 to 8, which setId relies on.
Writer::Writer(Kind kind, uint32_t id)
{
    m_bytes.assign(4, '\0');
    m_bytes += static_cast<char>(kind);
    putLittle(m_bytes, id, 4);
}

Writer& Writer::u32(uint32_t value)
{
    putLittle(m_bytes, value, 4);
    return *this;
}

Writer& Writer::f64(double value)
{
    // The double's bit pattern is copied into an integer, so it goes through the same byte order
    // as the numbers and arrives bit for bit, NaN included.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putLittle(m_bytes, bits, 8);
    return *this;
}

Writer& Writer::text(std::string_view value)
{
    // Room for the text and for the few small fields after it, so that a long text is copied once.
    const size_t needed = m_bytes.size() + 4 + value.size();
    if (m_bytes.capacity() < needed)
        m_bytes.reserve(needed + 64);
    putLittle(m_bytes, value.size(), 4);
    m_bytes.append(value);
    return *this;
}

// To be called once per writer: the length placeholder and header leave with the bytes, so nothing
// valid can be built on the writer afterwards.
std::string Writer::frame()
{
    std::string frame = std::move(m_bytes);
    m_bytes.clear();
    // The length does not count its own 4 bytes: a frame with no fields is 9 bytes long and
    // announces 5.
    const uint64_t length = frame.size() - 4;
    for (size_t i = 0; i < 4; ++i)
        frame[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return frame;
}

// Keeps a view of `body`, whose bytes must outlive the reader. A body under 5 bytes leaves the
// kind unset and the reader failed, so a caller's comparison with the kind it expects refuses it
// as well.
Reader::Reader(std::string_view body) : m_body(body)
{
    if (body.size() < kHeaderBytes) {
        m_ok = false;
        return;
    }
    // The byte is not checked against the known kinds; callers compare it with the one they
    // expect.
    m_kind = static_cast<Kind>(static_cast<unsigned char>(body[0]));
    m_id = static_cast<uint32_t>(getLittle(reinterpret_cast<const unsigned char*>(body.data()) + 1, 4));
    m_at = kHeaderBytes;
}

// Index 5 follows the 4 length bytes and the kind. A frame too short for a header, such as an
// empty one, is left as it is.
void setId(std::string& frame, uint32_t id)
{
    if (frame.size() < 4 + kHeaderBytes)
        return;
    for (size_t i = 0; i < 4; ++i)
        frame[5 + i] = static_cast<char>((id >> (8 * i)) & 0xFF);
}

// The one place where fixed-size fields are bounds-checked. m_at never passes the body's end, so
// the subtraction cannot wrap, whereas m_at + size could. A failure stays set, which makes later
// reads fail too.
bool Reader::take(void* out, size_t size)
{
    if (!m_ok || size > m_body.size() - m_at) {
        m_ok = false;
        return false;
    }
    std::memcpy(out, m_body.data() + m_at, size);
    m_at += size;
    return true;
}

bool Reader::u32(uint32_t& value)
{
    unsigned char bytes[4];
    if (!take(bytes, 4))
        return false;
    value = static_cast<uint32_t>(getLittle(bytes, 4));
    return true;
}

bool Reader::f64(double& value)
{
    unsigned char bytes[8];
    if (!take(bytes, 8))
        return false;
    const uint64_t bits = getLittle(bytes, 8);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool Reader::view(std::string_view& value, size_t limit)
{
    uint32_t size = 0;
    if (!u32(size))
        return false;
    // The announced size is held against both the caller's limit and the bytes really left before
    // it is used. A text claiming 4 GB in a 20-byte body is refused here, before text() would
    // allocate for it.
    if (size > limit || size > m_body.size() - m_at) {
        m_ok = false;
        return false;
    }
    value = m_body.substr(m_at, size);
    m_at += size;
    return true;
}

bool Reader::text(std::string& value, size_t limit)
{
    std::string_view bytes;
    if (!view(bytes, limit))
        return false;
    value.assign(bytes);
    return true;
}

std::optional<size_t> bodyLength(const unsigned char* lengthBytes)
{
    const uint64_t length = getLittle(lengthBytes, 4);
    // Lengths 1 to 4 pass here although they cannot hold a header; the Reader refuses such bodies.
    if (length == 0 || length > kMaxBytes)
        return std::nullopt;
    return size_t(length);
}

// One call may write only part of the frame, so the loop goes on from where it stopped. After
// false, part of the frame may already have gone out, and another frame sent on the same stream
// would be misread.
bool send(int fd, const std::string& frame)
{
    size_t at = 0;
    while (at < frame.size()) {
        // A renderer that is gone is a failed send, not a signal that ends the application.
        const ssize_t put = ::send(fd, frame.data() + at, frame.size() - at, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        at += static_cast<size_t>(put);
    }
    return true;
}

// The length is checked before the body is allocated, and both reads share one deadline. After
// nullopt the stream may stand in the middle of a frame, so the next bytes cannot be taken for a
// length.
std::optional<std::string> receive(int fd, int64_t deadline)
{
    unsigned char length[4];
    if (!readFully(fd, reinterpret_cast<char*>(length), 4, deadline))
        return std::nullopt;
    const auto size = bodyLength(length);
    if (!size)
        return std::nullopt;
    std::string body(*size, '\0');
    if (!readFully(fd, body.data(), *size, deadline))
        return std::nullopt;
    return body;
}

int64_t nowMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace RendererMessage

using RendererMessage::Kind;
using RendererMessage::Reader;
using RendererMessage::Writer;

namespace PDFMessages {

namespace {
// 8.5 x 11 inches at 72 points an inch, used for a side that is not finite.
constexpr PageSize kLetter{612, 792};
}

std::string openFrame(std::string_view bytes)
{
    return Writer(Kind::PDFOpen).text(bytes).frame();
}

std::string drawFrame(uint32_t page, uint32_t width, uint32_t height)
{
    return Writer(Kind::PDFDraw).u32(page).u32(width).u32(height).frame();
}

std::string pageSizesFrame(const std::vector<PageSize>& sizes)
{
    // The count written is the capped one, so it matches the sizes that follow. Each size is
    // bounded as well, because readPageSizes refuses the whole message for a single side out of
    // range.
    const size_t count = std::min(sizes.size(), kMaxPages);
    Writer out(Kind::PDFPageSizes);
    out.u32(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const PageSize size = boundedSize(sizes[i]);
        out.f64(size.width).f64(size.height);
    }
    return out.frame();
}

std::string pixelsFrame(uint32_t width, uint32_t height)
{
    return Writer(Kind::PDFPixels).u32(width).u32(height).frame();
}

bool drawable(uint64_t width, uint64_t height)
{
    // The sides are checked one by one before they are multiplied: with each at most 4194304, the
    // product cannot overflow 64 bits. 2048 x 2048 is exactly the limit and passes.
    return width > 0 && height > 0 && width <= kMaxPagePixels && height <= kMaxPagePixels &&
           width * height <= kMaxPagePixels;
}

// Letter size at scale 4 gives 2448 x 3168, or 7755264 pixels, over the 4194304 allowed. Both
// sides are multiplied by the square root of the ratio, about 0.735, which gives 1800 x 2329 and
// keeps the proportions.
std::pair<uint32_t, uint32_t> pixelSizeFor(PageSize size, double scale)
{
    size = boundedSize(size);
    if (!std::isfinite(scale) || scale <= 0)
        scale = 1;
    double width = std::max(1.0, std::round(size.width * scale));
    double height = std::max(1.0, std::round(size.height * scale));
    if (width * height > double(kMaxPagePixels)) {
        const double shrink = std::sqrt(double(kMaxPagePixels) / (width * height));
        // Rounded down, since rounding up could push the product over the limit again.
        width = std::max(1.0, std::floor(width * shrink));
        height = std::max(1.0, std::floor(height * shrink));
    }
    return {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

PageSize boundedSize(PageSize size)
{
    const auto side = [](double value, double fallback) {
        // Finiteness is tested first because clamp would pass NaN through. Infinity takes the
        // fallback too, not the maximum; 0.5 becomes 1 and 20000 becomes 14400.
        return std::isfinite(value) ? std::clamp(value, 1.0, kMaxPageSide) : fallback;
    };
    return {side(size.width, kLetter.width), side(size.height, kLetter.height)};
}

std::optional<std::vector<PageSize>> readPageSizes(std::string_view body)
{
    Reader in(body);
    uint32_t count = 0;
    // The count is bounded before reserve, so a false one cannot ask for a huge allocation. Zero
    // is accepted and gives an empty list.
    if (in.kind() != Kind::PDFPageSizes || !in.u32(count) || count > kMaxPages)
        return std::nullopt;
    std::vector<PageSize> sizes;
    sizes.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        PageSize size{};
        if (!in.f64(size.width) || !in.f64(size.height))
            return std::nullopt;
        // Sides out of range are refused here, not clamped: pageSizesFrame bounds what it sends,
        // so such a value means a malformed message.
        const auto sane = [](double value) { return std::isfinite(value) && value >= 1 && value <= kMaxPageSide; };
        if (!sane(size.width) || !sane(size.height))
            return std::nullopt;
        sizes.push_back(size);
    }
    if (!in.complete())
        return std::nullopt;
    return sizes;
}

std::optional<PagePixels> readPixels(std::string_view body, uint32_t width, uint32_t height)
{
    Reader in(body);
    PagePixels pixels;
    if (in.kind() != Kind::PDFPixels || !in.u32(pixels.width) || !in.u32(pixels.height))
        return std::nullopt;
    // 0 x 0 is the answer for a page that was not drawn, accepted whatever size was asked for. Any
    // other size must be exactly the one asked for, and drawable, so that the rows the caller
    // reads lie within the drawing area.
    const bool failed = pixels.width == 0 && pixels.height == 0;
    if (!failed && (pixels.width != width || pixels.height != height || !drawable(width, height)))
        return std::nullopt;
    if (!in.complete())
        return std::nullopt;
    return pixels;
}

} // namespace PDFMessages

namespace ScriptMessages {

namespace {

// An object's JSON as sent: anything that does not parse, or nests past kMaxDepth, reads as an
// empty object, as the script engine's own unreadable values do.
nlohmann::json parsedObject(std::string_view text)
{
    // The flag is needed beside the parser's result: a nested value the callback refuses is merely
    // left out of its parent, so the outcome could still look like a whole object.
    bool tooDeep = false;
    const nlohmann::json::parser_callback_t depthCheck = [&tooDeep](int depth, nlohmann::json::parse_event_t,
                                                                    nlohmann::json&) {
        if (depth > kMaxDepth)
            tooDeep = true;
        return !tooDeep;
    };
    auto parsed = nlohmann::json::parse(text.begin(), text.end(), depthCheck, false);
    // A bare JSON number or string also becomes an empty object; arrays are kept.
    if (tooDeep || parsed.is_discarded() || !(parsed.is_object() || parsed.is_array()))
        return nlohmann::json::object();
    return parsed;
}

} // namespace

void writeValue(Writer& out, const JSValue& value)
{
    out.u32(uint32_t(value.type()));
    switch (value.type()) {
    case JSValue::Type::Undefined:
    case JSValue::Type::Null:
        break;
    case JSValue::Type::Boolean:
        out.u32(value.toBool() ? 1 : 0);
        break;
    case JSValue::Type::Number:
        out.f64(value.toNumber());
        break;
    case JSValue::Type::String:
        out.text(value.toString());
        break;
    case JSValue::Type::Object:
        // With the default handler dump throws on text that is not valid UTF-8; this one puts the
        // replacement character in its place.
        out.text(value.toJSON().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        break;
    }
}

// False means the message is malformed, and `value` is then unchanged. Object text that does not
// parse is not such a case: it reads as an empty object and the message goes on.
bool readValue(Reader& in, JSValue& value)
{
    uint32_t type = 0;
    if (!in.u32(type))
        return false;
    switch (JSValue::Type(type)) {
    case JSValue::Type::Undefined:
        value = JSValue::undefined();
        return true;
    case JSValue::Type::Null:
        value = JSValue::null();
        return true;
    case JSValue::Type::Boolean: {
        uint32_t flag = 0;
        // A boolean other than 0 or 1 is refused, not taken as true.
        if (!in.u32(flag) || flag > 1)
            return false;
        value = JSValue::boolean(flag == 1);
        return true;
    }
    case JSValue::Type::Number: {
        double number = 0;
        if (!in.f64(number))
            return false;
        value = JSValue::number(number);
        return true;
    }
    case JSValue::Type::String: {
        std::string text;
        if (!in.text(text, kMaxValueBytes))
            return false;
        value = JSValue::string(std::move(text));
        return true;
    }
    case JSValue::Type::Object: {
        std::string_view json;
        // Parsed straight from the message's bytes, without a copy of the text first.
        if (!in.view(json, kMaxValueBytes))
            return false;
        value = JSValue::object(parsedObject(json));
        return true;
    }
    }
    // A type that matches no case ends here, as the size of its field is unknown and nothing after
    // it could be read.
    return false;
}

std::string evaluateFrame(std::string_view script)
{
    return Writer(Kind::Evaluate).text(script).frame();
}

std::string installFrame(const Install& install)
{
    Writer out(Kind::Install);
    // The count goes before the names, so that readInstall can check it before it makes room for
    // them.
    out.text(install.name).u32(uint32_t(install.methods.size()));
    for (const std::string& method : install.methods)
        out.text(method);
    return out.frame();
}

std::string setGlobalFrame(std::string_view name, const JSValue& value)
{
    Writer out(Kind::SetGlobal);
    out.text(name);
    writeValue(out, value);
    return out.frame();
}

std::string getGlobalFrame(std::string_view name)
{
    return Writer(Kind::GetGlobal).text(name).frame();
}

std::string callFrame(const Call& call)
{
    Writer out(Kind::Call);
    out.text(call.object).text(call.method).u32(uint32_t(call.arguments.size()));
    for (const JSValue& argument : call.arguments)
        writeValue(out, argument);
    return out.frame();
}

std::string outcomeFrame(Kind kind, const Outcome& outcome)
{
    Writer out(kind);
    out.u32(outcome.threw ? 1 : 0);
    // Cut to the bound readOutcome applies, since a longer message would make it refuse the whole
    // outcome. The cut counts bytes, so it may fall inside a multi-byte character.
    if (outcome.threw)
        out.text(std::string_view(outcome.message).substr(0, kMaxMessage));
    else
        writeValue(out, outcome.value);
    return out.frame();
}

std::string readyFrame()
{
    return Writer(Kind::Ready).frame();
}

std::optional<Call> readCall(std::string_view body)
{
    Reader in(body);
    Call call;
    uint32_t count = 0;
    // The tests run left to right and each one moves the reader on, so their order is the order of
    // the fields. The count is checked last, before resize makes room for that many values.
    if (in.kind() != Kind::Call || !in.text(call.object, kMaxName) || !in.text(call.method, kMaxName) ||
        !in.u32(count) || count > kMaxArguments)
        return std::nullopt;
    call.arguments.resize(count);
    for (JSValue& argument : call.arguments) {
        if (!readValue(in, argument))
            return std::nullopt;
    }
    // Bytes after the last argument make the whole call invalid.
    if (!in.complete())
        return std::nullopt;
    return call;
}

std::optional<Outcome> readOutcome(std::string_view body, Kind kind)
{
    Reader in(body);
    Outcome outcome;
    uint32_t threw = 0;
    if (in.kind() != kind || !in.u32(threw) || threw > 1)
        return std::nullopt;
    outcome.threw = threw == 1;
    // Just one of the two is in the message, chosen by the flag; the other member keeps its
    // default.
    if (outcome.threw ? !in.text(outcome.message, kMaxMessage) : !readValue(in, outcome.value))
        return std::nullopt;
    if (!in.complete())
        return std::nullopt;
    return outcome;
}

std::optional<Install> readInstall(std::string_view body)
{
    Reader in(body);
    Install install;
    uint32_t count = 0;
    // At most 256 methods, checked before the resize. Empty or repeated names are passed on as
    // they came.
    if (in.kind() != Kind::Install || !in.text(install.name, kMaxName) || !in.u32(count) || count > kMaxMethods)
        return std::nullopt;
    install.methods.resize(count);
    for (std::string& method : install.methods) {
        if (!in.text(method, kMaxName))
            return std::nullopt;
    }
    if (!in.complete())
        return std::nullopt;
    return install;
}

} // namespace ScriptMessages
