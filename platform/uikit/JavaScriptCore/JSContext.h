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

struct duk_hthread;
struct ScriptHeap;

// A page's script context (one Duktape heap): it evaluates scripts, holds the objects the
// application installs under global names (their methods run native code when a script calls
// them) and keeps the last uncaught exception. The context holds its installed objects strongly.
// Scripts run on the clock (processor time): each evaluation has kScriptTimeBudget, and all those
// between beginTimeBudget and endTimeBudget share one. A script past its time is stopped, and so
// is every evaluation after it until the shared budget ends; then the context loses everything its
// scripts made and starts again empty, with the installed objects in place (restarts() counts it).
// Nested budgets share the outermost one.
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

    static constexpr std::chrono::milliseconds kScriptTimeBudget{100};
    void beginTimeBudget(std::chrono::milliseconds budget = kScriptTimeBudget);
    void endTimeBudget();
    // How often scripts were stopped past their time and the context started again.
    uint64_t restarts() const { return m_restarts; }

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

    // Used by the native trampoline.
    JSValue invoke(const std::string& objectName, const std::string& method, const JSArguments& arguments);

private:
    class Timed;
    void createHeap();
    void installObject(const std::string& name, const std::map<std::string, JSExport::Method>& methods);
    void restart();

    duk_hthread* m_ctx = nullptr;
    std::unique_ptr<ScriptHeap> m_heap; // what the script heap holds, against its budget
    int m_depth = 0;                    // timed sections of this context in progress
    uint64_t m_restarts = 0;
    std::map<std::string, std::shared_ptr<JSExport>> m_objects;
    std::map<std::string, std::map<std::string, JSExport::Method>> m_methods;
    std::optional<std::string> m_exception;
    ExceptionHandler m_exceptionHandler;
    CallGate m_callGate;
};
