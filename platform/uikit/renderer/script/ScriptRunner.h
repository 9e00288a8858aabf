#pragma once

#include "internal/web/RendererMessage.h"

#include <functional>
#include <optional>
#include <string>

struct duk_hthread;

// What the renderer program does with the page-script messages of a script context (see
// ScriptMessages): it runs scripts in one Duktape heap, installs the application's objects under
// global names, sets and reads globals, and answers each with a Completion. A script's call of an
// installed object's method goes to the application as a Call and waits for its Answer; messages
// the application sends meanwhile (a script the method runs) are handled as they come. Its limits
// are the program's: the system's on memory and processor time, the application's on wall time.
class ScriptRunner {
public:
    using Send = std::function<void(const std::string& frame)>;
    using Receive = std::function<std::optional<std::string>()>;
    ScriptRunner(Send send, Receive receive);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    static bool handles(RendererMessage::Kind kind);
    // Handles a script message; false for one it cannot read, or once the application answered a
    // call with something else (then the renderer ends).
    bool handle(std::string_view body);

    // A script's call of an installed method (the engine's native function): sends the call and
    // pushes the answer; false with `failure` filled when the call failed.
    bool call(duk_hthread* ctx, char* failure, size_t failureSize);

private:
    bool evaluate(RendererMessage::Reader& in);
    bool install(std::string_view body);
    bool setGlobal(RendererMessage::Reader& in);
    bool getGlobal(RendererMessage::Reader& in);
    void complete(const ScriptMessages::Outcome& outcome);
    std::optional<ScriptMessages::Outcome> awaitAnswer();

    Send m_send;
    Receive m_receive;
    duk_hthread* m_ctx = nullptr;
    bool m_broken = false;
};
