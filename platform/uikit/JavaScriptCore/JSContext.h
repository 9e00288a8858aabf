#pragma once

#include "JSExport.h"
#include "JSValue.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

class RendererProcess;
class RendererSocketWatch;
namespace ScriptMessages {
struct Call;
struct Outcome;
} // namespace ScriptMessages

// A page's script context: its scripts run in a script renderer of its own (RendererProcess, the
// renderer program under the system's limits on memory and processor time), which keeps the
// context's globals while the context lives. The context evaluates scripts, holds the objects the
// application installs under global names (a script's call of their methods arrives as a message,
// is read as outside bytes, asked of the call gate and run here, on the main thread, while the
// script waits) and keeps the last uncaught exception. The context holds its installed objects
// strongly.
// Each evaluation, and all those between beginTimeBudget and endTimeBudget, may keep the renderer
// busy for kScriptTimeBudget of wall-clock time (time in the application's own methods is not
// counted): past it, or when the renderer dies or sends what does not add up, the renderer is
// killed, and so is every evaluation after it stopped until the shared budget ends; then the
// context starts again empty, in a new renderer, with the installed objects in place (restarts()
// counts it). Nested budgets share the outermost one.
// Main thread only.
class JSContext : public std::enable_shared_from_this<JSContext> {
public:
    static std::shared_ptr<JSContext> create();
    JSContext();
    ~JSContext();
    JSContext(const JSContext&) = delete;
    JSContext& operator=(const JSContext&) = delete;

    // Runs a script and answers its completion value (undefined after an exception, which is
    // kept in exception() and handed to the exception handler).
    JSValue evaluateScript(const std::string& script);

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
    JSValue valueForKey(const std::string& name);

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
    // gets it on a later turn of the main loop. A call a timer makes is run as any other.
    using DocumentHandler = std::function<void(const std::string& title, const std::string& background)>;
    void setDocumentHandler(DocumentHandler handler) { m_documentHandler = std::move(handler); }

private:
    class Timed;
    RendererProcess* renderer();
    bool prepared();
    std::optional<ScriptMessages::Outcome> exchange(const std::string& frame);
    bool answer(const ScriptMessages::Call& call);
    bool noteDocument(const std::string& body);
    void readUnasked();
    void dropRenderer();
    JSValue invoke(const ScriptMessages::Call& call);
    JSValue completed(const std::optional<ScriptMessages::Outcome>& outcome, bool report);
    void stop(const std::string& why);
    void restart();

    std::unique_ptr<RendererProcess> m_renderer;
    std::unique_ptr<RendererSocketWatch> m_watch; // of m_renderer, while it is there
    bool m_needsObjects = false;                  // the renderer has not got the installed objects yet
    int m_depth = 0;                              // timed sections of this context in progress
    int64_t m_budget = 0;                         // of the outermost section, in milliseconds
    int64_t m_spent = 0;                          // milliseconds the renderer was waited for in it
    bool m_stopped = false;                       // the renderer was stopped in the section
    uint64_t m_restarts = 0;
    std::map<std::string, std::shared_ptr<JSExport>> m_objects;
    std::map<std::string, std::map<std::string, JSExport::Method>> m_methods;
    std::optional<std::string> m_exception;
    ExceptionHandler m_exceptionHandler;
    CallGate m_callGate;
    DocumentHandler m_documentHandler;
};
