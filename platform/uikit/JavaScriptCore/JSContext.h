#pragma once

#include "JSExport.h"
#include "JSValue.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class RendererHost;
namespace RendererMessage {
class Reader;
}
namespace ScriptMessages {
struct Call;
struct Outcome;
} // namespace ScriptMessages

// A page's script context: its scripts run in a script renderer of its own (a RendererHost of the
// renderer program under the system's limits on memory and processor time), which keeps the
// context's globals while the context lives. Nothing here waits for the renderer: what is asked
// (a script, a global set or read, an object installed) goes to it in the order asked, and is
// answered through its completion on a later turn of the main loop. The context holds the objects
// the application installs under global names (a script's call of their methods arrives as a
// message, is read as outside bytes, asked of the call gate and run on the main thread while the
// script waits; what the method asks of the context then runs inside that script, as a nested
// evaluation does) and keeps the last uncaught exception. It holds its installed objects strongly.
// Each evaluation, and all those asked between beginTimeBudget and endTimeBudget, may keep the
// renderer busy for kScriptTimeBudget of wall-clock time (time in the application's own methods is
// not counted): past it, or when the renderer dies or sends what does not add up, the renderer is
// killed as a page's is, and so is every evaluation after it asked within the shared budget; once
// those are answered the context starts again empty, in a new renderer, with the installed objects
// in place (restarts() counts it). Nested budgets share the outermost one. Main thread only.
class JSContext : public std::enable_shared_from_this<JSContext> {
public:
    static std::shared_ptr<JSContext> create();
    JSContext();
    ~JSContext();
    JSContext(const JSContext&) = delete;
    JSContext& operator=(const JSContext&) = delete;

    using Completion = std::function<void(const JSValue& value)>;
    // Runs a script; `completion` gets its completion value (undefined after an exception, which
    // is kept in exception() and handed to the exception handler first).
    void evaluateScript(const std::string& script, Completion completion = nullptr);
    // Runs `done` once everything asked of the context so far is answered.
    void whenSettled(std::function<void()> done);

    // Long enough for a page's scripts on a loaded machine under the sanitizers; a renderer start
    // is not counted (kScriptStartBudget).
    static constexpr std::chrono::milliseconds kScriptTimeBudget{1000};
    static constexpr std::chrono::milliseconds kScriptStartBudget{5000};
    // The budgets in use, these two unless set otherwise (by a test that is not about them).
    static void setTimeBudgets(std::chrono::milliseconds evaluation, std::chrono::milliseconds start);
    void beginTimeBudget();
    void endTimeBudget();
    // How often the renderer was stopped (past its time, dead or garbled) and the context started again.
    uint64_t restarts() const { return m_restarts; }
    // The script renderer's process, while there is one.
    pid_t rendererPid() const;

    // context[name] = object: the object's methods become callable as name.method(...).
    void setObject(std::shared_ptr<JSExport> object, const std::string& name);
    std::shared_ptr<JSExport> objectForKeyedSubscript(const std::string& name) const;
    const std::map<std::string, std::shared_ptr<JSExport>>& installedObjects() const { return m_objects; }

    // A plain global value (document data and the like).
    void setValue(const JSValue& value, const std::string& name);
    void valueForKey(const std::string& name, Completion completion);

    const std::optional<std::string>& exception() const { return m_exception; }
    void clearException() { m_exception.reset(); }
    using ExceptionHandler = std::function<void(JSContext& context, const std::string& message)>;
    void setExceptionHandler(ExceptionHandler handler) { m_exceptionHandler = std::move(handler); }

    // Asked before each call a script makes to an installed object's method: a call it refuses
    // does not reach the object, and the script gets undefined.
    using CallGate = std::function<bool(const std::string& objectName, const std::string& method)>;
    void setCallGate(CallGate gate) { m_callGate = std::move(gate); }

    // The page's timers run in the renderer on their own: when one changed what a view shows of
    // the document (its title, the body's background), the renderer says so unasked, and this
    // gets it. A call a timer makes is run as any other.
    using DocumentHandler = std::function<void(const std::string& title, const std::string& background)>;
    void setDocumentHandler(DocumentHandler handler) { m_documentHandler = std::move(handler); }
    // Runs when the context started again empty; what it asks of the context runs before what was
    // asked already.
    void setRestartHandler(std::function<void(JSContext& context)> handler) { m_restartHandler = std::move(handler); }

private:
    // Evaluations sharing a budget: open while its timed section lasts.
    struct Section {
        int64_t budget = 0; // milliseconds
        int64_t spent = 0;  // milliseconds the renderer ran its steps
        int pending = 0;    // its steps not answered yet
        bool open = true;
        bool stopped = false; // the renderer was stopped in one of its steps
    };
    // A message to the renderer (none: a mark for whenSettled) and what gets its outcome (nullopt
    // once stopped).
    struct Step {
        std::string frame;
        std::shared_ptr<Section> section;
        std::function<void(const std::optional<ScriptMessages::Outcome>&)> done;
        int64_t startedAt = 0; // when the renderer last went on with it
        uint32_t id = 0;       // once sent (RendererHost::sendOpen)
    };

    void enqueue(std::string frame, std::function<void(const std::optional<ScriptMessages::Outcome>&)> done);
    void schedulePump();
    void pump();
    bool startRenderer();
    void send(Step step);
    void pauseRunning();
    void resumeRunning();
    bool onMessage(RendererMessage::Reader& in, const std::string& body);
    bool ready(RendererMessage::Reader& in);
    bool completion(const std::string& body);
    bool answer(const ScriptMessages::Call& call);
    bool noteDocument(RendererMessage::Reader& in);
    JSValue invoke(const ScriptMessages::Call& call);
    void finish(Step& step, const std::optional<ScriptMessages::Outcome>& outcome);
    void rendererStopped();
    void restart();
    JSValue completed(const std::optional<ScriptMessages::Outcome>& outcome, bool report);

    std::shared_ptr<RendererHost> m_host;
    bool m_starting = false;  // the renderer has not said it is ready
    std::deque<Step> m_queue; // not sent yet
    // Sent and not answered, by nesting: the last level's first step is the one the renderer runs;
    // each level after the first holds the steps asked while a script of the level before waited
    // for a method.
    std::vector<std::deque<Step>> m_levels;
    std::shared_ptr<Section> m_section; // of the outermost timed section in progress
    int m_depth = 0;                    // timed sections in progress
    int m_callDepth = 0;                // methods running for the renderer's scripts
    bool m_pumpPosted = false;
    uint64_t m_restarts = 0;
    std::map<std::string, std::shared_ptr<JSExport>> m_objects;
    std::map<std::string, std::map<std::string, JSExport::Method>> m_methods;
    std::optional<std::string> m_exception;
    ExceptionHandler m_exceptionHandler;
    CallGate m_callGate;
    DocumentHandler m_documentHandler;
    std::function<void(JSContext& context)> m_restartHandler;
};
