// What a renderer process sends the application, as a broken or hostile renderer may send it: the
// bytes arrive on a socket and are read frame by frame, and each frame's body is read as every
// kind of answer the application waits for, a script renderer's included. Nothing read may run past what arrived.
#include "internal/web/RendererMessage.h"

#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Every field of a body read as texts and numbers in turn, as readers of any kind do.
void readFields(std::string_view body)
{
    RendererMessage::Reader in(body);
    for (int field = 0; in.ok() && field < 64; ++field) {
        uint32_t number = 0;
        double value = 0;
        std::string_view text;
        if (field % 3 == 0)
            in.u32(number);
        else if (field % 3 == 1)
            in.f64(value);
        else
            in.view(text, 1 << 16);
    }
}

void readAnswers(std::string_view body)
{
    readFields(body);
    PDFMessages::readPageSizes(body);
    // The draw asked for: the sizes the body claims, and a small page's.
    RendererMessage::Reader in(body);
    uint32_t width = 0, height = 0;
    if (in.u32(width) && in.u32(height))
        PDFMessages::readPixels(body, width, height);
    PDFMessages::readPixels(body, 2, 2);
    // A script renderer's calls and outcomes; what a call carries is used as the application uses it.
    if (const auto call = ScriptMessages::readCall(body)) {
        for (const JSValue& argument : call->arguments)
            argument.toString();
    }
    if (const auto outcome = ScriptMessages::readOutcome(body, RendererMessage::Kind::Completion))
        outcome->value.toJSON().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes as frames on a socket, the writer closed after them.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return 0;
    // Within what the socket holds before it is read.
    if (size <= 128 * 1024) {
        size_t at = 0;
        while (at < size) {
            const ssize_t wrote = write(ends[1], data + at, size - at);
            if (wrote <= 0)
                break;
            at += static_cast<size_t>(wrote);
        }
    }
    close(ends[1]);
    while (auto body = RendererMessage::receive(ends[0], RendererMessage::nowMilliseconds() + 1000))
        readAnswers(*body);
    close(ends[0]);
    // The bytes as one body.
    readAnswers(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
