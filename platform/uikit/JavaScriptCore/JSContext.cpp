#include "JSContext.h"

#include "Dispatch.h"
#include "NSLog.h"
#include "internal/web/RendererMessage.h"
#include "internal/web/RendererProcess.h"
#include "internal/web/RendererSocketWatch.h"
#include "internal/web/ScriptMessages.h"

#include <algorithm>
#include <exception>
#include <poll.h>
#include <vector>

using RendererMessage::Kind;
using ScriptMessages::Outcome;

namespace {

constexpr const char* kStoppedMessage = "the scripts ran past their time and were stopped";
constexpr const char* kUnavailableMessage = "the script engine is not available";

std::vector<std::string> methodNames(const std::map<std::string, JSExport::Method>& methods)
{
    std::vector<std::string> names;
    for (const auto& [name, method] : methods)
        names.push_back(name);
    return names;
}

// Whether the renderer sent something (or ended) that was not read yet.
bool waiting(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, 0) > 0;
}

std::chrono::milliseconds g_evaluationBudget = JSContext::kScriptTimeBudget;
std::chrono::milliseconds g_startBudget = JSContext::kScriptStartBudget;

} // namespace

// A timed section of the context: what runs in it shares the budget of the outermost section.
class JSContext::Timed {
public:
    explicit Timed(JSContext& context) : m_context(context) { m_context.beginTimeBudget(); }
    ~Timed() { m_context.endTimeBudget(); }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    JSContext& m_context;
};

std::shared_ptr<JSContext> JSContext::create()
{
    return std::make_shared<JSContext>();
}

JSContext::JSContext() = default;

// The renderer is killed with the context: its globals go with it.
JSContext::~JSContext()
{
    dropRenderer();
}

// The watch ends before the socket it watches closes.
void JSContext::dropRenderer()
{
    m_watch.reset();
    m_renderer.reset();
}

void JSContext::setTimeBudgets(std::chrono::milliseconds evaluation, std::chrono::milliseconds start)
{
    g_evaluationBudget = evaluation;
    g_startBudget = start;
}

void JSContext::beginTimeBudget()
{
    if (m_depth++ > 0)
        return;
    m_budget = g_evaluationBudget.count();
    m_spent = 0;
    m_stopped = false;
}

// When the outermost section of the context ends after a stop, the context starts again.
void JSContext::endTimeBudget()
{
    if (m_depth > 0 && --m_depth == 0 && m_stopped)
        restart();
}

pid_t JSContext::rendererPid() const
{
    return m_renderer ? m_renderer->pid() : 0;
}

// The context's renderer, taken when it has none (a new renderer gets the installed objects with
// the next message); nullptr when none starts.
RendererProcess* JSContext::renderer()
{
    if (m_renderer)
        return m_renderer.get();
    auto taken = RendererProcess::take(RendererProcess::Role::Scripts);
    // The next context's renderer starts ahead.
    RendererProcess::prepare(RendererProcess::Role::Scripts);
    if (!taken)
        return nullptr;
    const auto ready = taken->receive(RendererMessage::nowMilliseconds() + g_startBudget.count());
    if (!ready || !RendererMessage::Reader(*ready).complete() ||
        RendererMessage::Reader(*ready).kind() != Kind::Ready) {
        NSLog("the script renderer does not start");
        return nullptr;
    }
    m_renderer = std::move(taken);
    m_needsObjects = true;
    m_watch = std::make_unique<RendererSocketWatch>(m_renderer->socket(), [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->readUnasked();
    });
    return m_renderer.get();
}

// Whether the renderer is there with every installed object in place.
bool JSContext::prepared()
{
    if (m_stopped || !renderer())
        return false;
    if (m_needsObjects) {
        m_needsObjects = false;
        for (const auto& [name, methods] : m_methods) {
            if (!exchange(ScriptMessages::installFrame({name, methodNames(methods)})))
                return false;
        }
    }
    return true;
}

// Sends a script message and answers its outcome, running the calls the renderer makes on the
// way; nullopt once the renderer was stopped (or none starts).
std::optional<Outcome> JSContext::exchange(const std::string& frame)
{
    if (!prepared())
        return std::nullopt;
    if (!m_renderer->send(frame)) {
        stop("the script renderer is gone");
        return std::nullopt;
    }
    while (true) {
        const int64_t began = RendererMessage::nowMilliseconds();
        const auto body = m_renderer->receive(began + std::max<int64_t>(0, m_budget - m_spent));
        m_spent += RendererMessage::nowMilliseconds() - began;
        if (!body) {
            stop(m_spent >= m_budget ? "the scripts ran past their time" : "the script renderer ended");
            return std::nullopt;
        }
        const RendererMessage::Reader in(*body);
        if (in.kind() == Kind::DocumentChanged) {
            if (!noteDocument(*body))
                return std::nullopt;
            continue;
        }
        if (in.kind() == Kind::Completion) {
            auto outcome = ScriptMessages::readOutcome(*body, Kind::Completion);
            if (!outcome)
                stop("the script renderer's answer does not add up");
            return outcome;
        }
        const auto call = in.kind() == Kind::Call ? ScriptMessages::readCall(*body) : std::nullopt;
        if (!call) {
            stop("the script renderer sent what was not asked");
            return std::nullopt;
        }
        if (!answer(*call))
            return std::nullopt;
    }
}

// Runs a script's call on the main thread while the script waits, and sends back its outcome.
bool JSContext::answer(const ScriptMessages::Call& call)
{
    Outcome outcome;
    try {
        outcome.value = invoke(call);
    } catch (const std::exception& e) {
        outcome.threw = true;
        outcome.message = e.what();
    } catch (...) {
        outcome.threw = true;
        outcome.message = "native method failed";
    }
    // A script the method ran may have been stopped meanwhile.
    if (m_stopped || !m_renderer)
        return false;
    if (!m_renderer->send(ScriptMessages::outcomeFrame(Kind::Answer, outcome))) {
        stop("the script renderer is gone");
        return false;
    }
    return true;
}

// What the renderer sent while nothing was asked of it: the document its timers changed, the calls
// they make. Anything else is the renderer's failure.
void JSContext::readUnasked()
{
    if (!m_renderer || m_depth > 0)
        return;
    auto keepAlive = shared_from_this();
    Timed timed(*this);
    while (m_renderer && waiting(m_renderer->socket())) {
        const int64_t began = RendererMessage::nowMilliseconds();
        const auto body = m_renderer->receive(began + std::max<int64_t>(0, m_budget - m_spent));
        m_spent += RendererMessage::nowMilliseconds() - began;
        if (!body) {
            stop("the script renderer ended");
            return;
        }
        const RendererMessage::Reader in(*body);
        if (in.kind() == Kind::DocumentChanged) {
            if (!noteDocument(*body))
                return;
            continue;
        }
        const auto call = in.kind() == Kind::Call ? ScriptMessages::readCall(*body) : std::nullopt;
        if (!call) {
            stop("the script renderer sent what was not asked");
            return;
        }
        if (!answer(*call))
            return;
    }
}

// The document a timer changed, handed on a later turn; false (the renderer stopped) when it does
// not add up.
bool JSContext::noteDocument(const std::string& body)
{
    RendererMessage::Reader in(body);
    std::string title, background;
    if (!in.kind() || !in.text(title, ScriptMessages::kMaxValueBytes) ||
        !in.text(background, ScriptMessages::kMaxName) || !in.complete()) {
        stop("the script renderer's document does not add up");
        return false;
    }
    dispatch_async(dispatch_get_main_queue(),
                   [weak = weak_from_this(), title = std::move(title), background = std::move(background)] {
                       auto self = weak.lock();
                       if (self && self->m_documentHandler) {
                           auto handler = self->m_documentHandler;
                           handler(title, background);
                       }
                   });
    return true;
}

JSValue JSContext::invoke(const ScriptMessages::Call& call)
{
    auto object = m_objects.find(call.object);
    auto methods = m_methods.find(call.object);
    if (object == m_objects.end() || methods == m_methods.end())
        return JSValue::undefined();
    auto function = methods->second.find(call.method);
    if (function == methods->second.end() || !function->second)
        return JSValue::undefined();
    if (auto gate = m_callGate; gate && !gate(call.object, call.method))
        return JSValue::undefined();
    // The method may replace its own object in this context: hold both while it runs.
    auto holder = object->second;
    JSExport::Method method = function->second;
    return method(JSArguments(call.arguments));
}

void JSContext::stop(const std::string& why)
{
    if (!m_stopped)
        NSLog("page scripts: " + why + ": their renderer is stopped");
    m_stopped = true;
    dropRenderer();
}

// What the stopped renderer held is gone with it; the next one gets the installed objects.
void JSContext::restart()
{
    m_stopped = false;
    dropRenderer();
    ++m_restarts;
    m_exception = kStoppedMessage;
    NSLog(std::string("page scripts: ") + kStoppedMessage);
}

// An evaluation's value; an exception is kept and reported when `report`.
JSValue JSContext::completed(const std::optional<Outcome>& outcome, bool report)
{
    if (!outcome)
        return JSValue::undefined();
    if (!outcome->threw)
        return outcome->value;
    if (report) {
        m_exception = outcome->message;
        if (m_exceptionHandler)
            m_exceptionHandler(*this, *m_exception);
    }
    return JSValue::undefined();
}

JSValue JSContext::evaluateScript(const std::string& script)
{
    // A script may reach native code that lets go of the page (and this context) meanwhile.
    auto keepAlive = weak_from_this().lock();
    std::optional<Outcome> outcome;
    {
        Timed timed(*this);
        if (m_stopped)
            return JSValue::undefined();
        if (!renderer()) {
            outcome = Outcome{true, JSValue(), kUnavailableMessage};
        } else {
            outcome = exchange(ScriptMessages::evaluateFrame(script));
        }
    }
    return completed(outcome, true);
}

void JSContext::setObject(std::shared_ptr<JSExport> object, const std::string& name)
{
    auto keepAlive = weak_from_this().lock();
    Timed timed(*this);
    if (!object) {
        m_objects.erase(name);
        m_methods.erase(name);
        exchange(ScriptMessages::setGlobalFrame(name, JSValue::undefined()));
        return;
    }
    // A new renderer gets it with the others.
    const bool hasTheOthers = m_renderer && !m_needsObjects;
    auto methods = object->exportedMethods();
    m_objects[name] = std::move(object);
    m_methods[name] = methods;
    if (hasTheOthers)
        exchange(ScriptMessages::installFrame({name, methodNames(methods)}));
    else
        prepared();
}

std::shared_ptr<JSExport> JSContext::objectForKeyedSubscript(const std::string& name) const
{
    auto it = m_objects.find(name);
    return it == m_objects.end() ? nullptr : it->second;
}

void JSContext::setValue(const JSValue& value, const std::string& name)
{
    auto keepAlive = weak_from_this().lock();
    Timed timed(*this);
    exchange(ScriptMessages::setGlobalFrame(name, value));
}

JSValue JSContext::valueForKey(const std::string& name)
{
    auto keepAlive = weak_from_this().lock();
    std::optional<Outcome> outcome;
    {
        Timed timed(*this);
        outcome = exchange(ScriptMessages::getGlobalFrame(name));
    }
    return completed(outcome, false);
}
