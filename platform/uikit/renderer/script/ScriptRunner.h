#pragma once

#include "internal/web/RendererMessage.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

struct duk_hthread;

// What the renderer program does with the page-script messages of a script context (see
// ScriptMessages): it runs scripts in one Duktape heap, installs the application's objects under
// global names, sets and reads globals, and answers each with a Completion. A script's call of an
// installed object's method goes to the application as a Call and waits for its Answer; messages
// the application sends meanwhile (a script the method runs) are handled as they come. Its limits
// are the program's: the system's on memory and processor time, the application's on wall time.
// The scripts' timers (setTimeout, setInterval) are kept here and run by the program's loop
// between messages, in real time; when they change what a view shows of the document, the
// application is told unasked (DocumentChanged).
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

    // At most this many timers wait at once (a script's further ones are not set), and none fires
    // sooner than kMinTimerDelay milliseconds after it was set or last fired.
    static constexpr size_t kMaxTimers = 256;
    static constexpr int64_t kMinTimerDelay = 4;
    // The script engine's setTimeout and setInterval (`repeats`): the timer's id, 0 when none was set.
    uint32_t setTimer(duk_hthread* ctx, bool repeats);
    void clearTimer(uint32_t id);
    // When the next timer is due (milliseconds of CLOCK_MONOTONIC), while one waits.
    std::optional<int64_t> nextTimer() const;
    // Runs the timers due now (a callback that throws ends only itself), then tells the
    // application when the document changed.
    void runDueTimers();

private:
    bool evaluate(RendererMessage::Reader& in);
    bool install(std::string_view body);
    bool setGlobal(RendererMessage::Reader& in);
    bool getGlobal(RendererMessage::Reader& in);
    // Sends `frame` with the id of the message being handled (0 for a timer's).
    void send(std::string frame);
    void complete(const ScriptMessages::Outcome& outcome);
    std::optional<ScriptMessages::Outcome> awaitAnswer();
    // The title and background the view shows of the document, as the page's scripts left them.
    std::optional<std::pair<std::string, std::string>> documentState();

    struct Timer {
        int64_t due = 0;
        int64_t interval = 0; // 0: fires once
    };

    Send m_send;
    Receive m_receive;
    duk_hthread* m_ctx = nullptr;
    bool m_broken = false;
    uint32_t m_id = 0; // of the message being handled
    std::map<uint32_t, Timer> m_timers;
    uint32_t m_lastTimer = 0;
};
