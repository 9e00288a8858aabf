#include "RendererMessage.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace RendererMessage {

namespace {

void putLittle(std::string& out, uint64_t value, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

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
    while (true) {
        int timeout = -1;
        if (deadline >= 0) {
            const int64_t left = deadline - nowMilliseconds();
            if (left <= 0)
                return false;
            timeout = static_cast<int>(left);
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, timeout);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

namespace {

bool readFully(int fd, char* out, size_t size, int64_t deadline)
{
    while (size > 0) {
        if (!readable(fd, deadline))
            return false;
        const ssize_t got = read(fd, out, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace

Writer::Writer(Kind kind)
{
    m_bytes.assign(4, '\0');
    m_bytes += static_cast<char>(kind);
}

Writer& Writer::u32(uint32_t value)
{
    putLittle(m_bytes, value, 4);
    return *this;
}

Writer& Writer::f64(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putLittle(m_bytes, bits, 8);
    return *this;
}

Writer& Writer::text(std::string_view value)
{
    putLittle(m_bytes, value.size(), 4);
    m_bytes.append(value);
    return *this;
}

std::string Writer::frame() const
{
    std::string frame = m_bytes;
    const uint64_t length = frame.size() - 4;
    for (size_t i = 0; i < 4; ++i)
        frame[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return frame;
}

Reader::Reader(std::string_view body) : m_body(body)
{
    if (body.empty()) {
        m_ok = false;
        return;
    }
    m_kind = static_cast<Kind>(static_cast<unsigned char>(body[0]));
    m_at = 1;
}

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

std::optional<std::string> receive(int fd, int64_t deadline)
{
    unsigned char length[4];
    if (!readFully(fd, reinterpret_cast<char*>(length), 4, deadline))
        return std::nullopt;
    const uint64_t size = getLittle(length, 4);
    if (size == 0 || size > kMaxBytes)
        return std::nullopt;
    std::string body(size, '\0');
    if (!readFully(fd, body.data(), size, deadline))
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
