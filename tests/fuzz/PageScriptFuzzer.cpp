// Scripts of web pages, as the script renderer runs them (its entry for a script context's
// messages): an object installed the way the application installs its bridge, whose calls the
// application answers with their first argument, then the script, then a call of the bridge. What
// the renderer sends back is read as the application reads it.
#include "internal/web/RendererMessage.h"
#include "script/ScriptRunner.h"

#include <cstdint>
#include <optional>
#include <string>

using RendererMessage::Kind;

namespace {

std::string body(const std::string& frame)
{
    return frame.substr(4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string sent;
    ScriptRunner runner([&sent](const std::string& frame) { sent = body(frame); },
                        [&sent]() -> std::optional<std::string> {
                            ScriptMessages::Outcome answer;
                            if (const auto call = ScriptMessages::readCall(sent); call && !call->arguments.empty())
                                answer.value = call->arguments[0];
                            return body(ScriptMessages::outcomeFrame(Kind::Answer, answer));
                        });
    const auto run = [&](const std::string& frame) {
        if (runner.handle(body(frame)))
            ScriptMessages::readOutcome(sent, Kind::Completion);
    };
    run(ScriptMessages::installFrame({"AndroidView", {"FromJs"}}));
    run(ScriptMessages::evaluateFrame(std::string(reinterpret_cast<const char*>(data), size)));
    run(ScriptMessages::getGlobalFrame("document"));
    run(ScriptMessages::evaluateFrame("AndroidView.FromJs(1)"));
    return 0;
}
