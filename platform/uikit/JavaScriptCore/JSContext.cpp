#include "JSContext.h"

#include "Dispatch.h"
#include "NSLog.h"
#include "internal/web/RendererHost.h"
#include "internal/web/RendererMessage.h"

#include <algorithm>
#include <exception>
#include <utility>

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

std::chrono::milliseconds g_evaluationBudget = JSContext::kScriptTimeBudget;
std::chrono::milliseconds g_startBudget = JSContext::kScriptStartBudget;

} // namespace

std::shared_ptr<JSContext> JSContext::create()
{
    return std::make_shared<JSContext>();
}

JSContext::JSContext() = default;

// The renderer is killed with the context: its globals go with it.
JSContext::~JSContext() = default;

void JSContext::setTimeBudgets(std::chrono::milliseconds evaluation, std::chrono::milliseconds start)
{
    g_evaluationBudget = evaluation;
    g_startBudget = start;
}

void JSContext::beginTimeBudget()
{
    if (m_depth++ > 0)
        return;
    m_section = std::make_shared<Section>();
    m_section->budget = g_evaluationBudget.count();
}

// When the outermost section ends after a stop and its steps are answered, the context starts again.
void JSContext::endTimeBudget()
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    auto section = std::move(m_section);
    section->open = false;
    if (section->stopped && section->pending == 0)
        restart();
}

pid_t JSContext::rendererPid() const
{
    return m_host ? m_host->pid() : 0;
}

// MARK: - Steps

// A step shares the budget of the script whose method asks for it, else of the timed section in
// progress, else has one of its own. Asked while a script waits for a method, it is sent at once:
// the renderer runs it before that script goes on.
void JSContext::enqueue(std::string frame, std::function<void(const std::optional<Outcome>&)> done)
{
    Step step{std::move(frame), nullptr, std::move(done)};
    if (step.frame.empty()) {
        m_queue.push_back(std::move(step));
        schedulePump();
        return;
    }
    if (m_callDepth > 0 && m_levels.size() > 1 && m_levels[m_levels.size() - 2].size())
        step.section = m_levels[m_levels.size() - 2].front().section;
    else if (m_section)
        step.section = m_section;
    if (!step.section) {
        step.section = std::make_shared<Section>();
        step.section->budget = g_evaluationBudget.count();
        step.section->open = false;
    }
    ++step.section->pending;
    if (m_callDepth > 0 && m_host && !m_starting && !step.section->stopped) {
        step.id = m_host->sendOpen(step.frame);
        m_levels.back().push_back(std::move(step));
        return;
    }
    m_queue.push_back(std::move(step));
    schedulePump();
}

// The queue goes on on a later turn: every completion comes after the call that asked for it.
void JSContext::schedulePump()
{
    if (m_pumpPosted)
        return;
    m_pumpPosted = true;
    dispatch_async(dispatch_get_main_queue(), [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->m_pumpPosted = false;
            self->pump();
        }
    });
}

// Sends the next step once the renderer has none; steps of a stopped section, and marks, are
// answered on the way.
void JSContext::pump()
{
    auto keepAlive = shared_from_this();
    while (!m_queue.empty() && m_levels.empty() && !m_starting && m_callDepth == 0) {
        Step& front = m_queue.front();
        if (front.frame.empty() || front.section->stopped) {
            Step step = std::move(front);
            m_queue.pop_front();
            finish(step, std::nullopt);
            continue;
        }
        if (!m_host) {
            if (startRenderer())
                return; // goes on once it is ready
            Step step = std::move(front);
            m_queue.pop_front();
            finish(step, Outcome{true, JSValue(), kUnavailableMessage});
            continue;
        }
        Step step = std::move(front);
        m_queue.pop_front();
        send(std::move(step));
    }
}

void JSContext::send(Step step)
{
    step.id = m_host->sendOpen(step.frame);
    m_levels.assign(1, std::deque<Step>());
    m_levels.front().push_back(std::move(step));
    resumeRunning();
}

// The step the renderer runs has the rest of its budget from now.
void JSContext::resumeRunning()
{
    while (!m_levels.empty() && m_levels.back().empty())
        m_levels.pop_back();
    if (m_levels.empty() || !m_host) {
        if (m_host)
            m_host->setTimeLimit(-1);
        return;
    }
    Step& running = m_levels.back().front();
    running.startedAt = RendererMessage::nowMilliseconds();
    m_host->setTimeLimit(std::max<int64_t>(0, running.section->budget - running.section->spent));
}

// The running step's time stops while the application runs a method for it.
void JSContext::pauseRunning()
{
    if (!m_levels.empty() && !m_levels.back().empty()) {
        Step& running = m_levels.back().front();
        running.section->spent += RendererMessage::nowMilliseconds() - running.startedAt;
    }
    if (m_host)
        m_host->setTimeLimit(-1);
}

void JSContext::finish(Step& step, const std::optional<Outcome>& outcome)
{
    if (step.section && --step.section->pending == 0 && !step.section->open && step.section->stopped)
        restart();
    if (step.done)
        step.done(outcome);
}

// MARK: - The renderer

// A renderer taken (a new one gets the installed objects once ready); false when none starts.
bool JSContext::startRenderer()
{
    m_host = RendererHost::start(RendererProcess::Role::Scripts);
    if (!m_host)
        return false;
    std::weak_ptr<JSContext> weak = weak_from_this();
    m_host->onMessage = [weak](RendererMessage::Reader& in, const std::string& body) {
        auto self = weak.lock();
        return self && self->onMessage(in, body);
    };
    m_host->onFailure = [weak, host = m_host.get()] {
        auto self = weak.lock();
        if (self && self->m_host.get() == host)
            self->rendererStopped();
    };
    m_starting = true;
    m_host->setTimeLimit(g_startBudget.count());
    return true;
}

bool JSContext::onMessage(RendererMessage::Reader& in, const std::string& body)
{
    auto keepAlive = shared_from_this();
    switch (*in.kind()) {
    case Kind::Ready:
        return ready(in);
    case Kind::Completion:
        return completion(body);
    case Kind::Call:
        if (const auto call = ScriptMessages::readCall(body))
            return answer(*call);
        return false;
    case Kind::DocumentChanged:
        return noteDocument(in);
    default:
        return false;
    }
}

// The renderer is ready: the installed objects go first, in the budget of what waits for them.
bool JSContext::ready(RendererMessage::Reader& in)
{
    if (!m_starting || !in.complete())
        return false;
    m_starting = false;
    m_host->setTimeLimit(-1);
    std::shared_ptr<Section> section = m_queue.empty() ? nullptr : m_queue.front().section;
    for (auto it = m_methods.rbegin(); it != m_methods.rend(); ++it) {
        Step install{ScriptMessages::installFrame({it->first, methodNames(it->second)}), section, nullptr};
        if (!install.section) {
            install.section = std::make_shared<Section>();
            install.section->budget = g_evaluationBudget.count();
            install.section->open = false;
        }
        ++install.section->pending;
        m_queue.push_front(std::move(install));
    }
    pump();
    return true;
}

// The outcome of the step the renderer runs, the innermost, and of no other.
bool JSContext::completion(const std::string& body)
{
    auto outcome = ScriptMessages::readOutcome(body, Kind::Completion);
    if (!outcome || m_levels.empty() || m_levels.back().empty() ||
        RendererMessage::Reader(body).id() != m_levels.back().front().id)
        return false;
    Step step = std::move(m_levels.back().front());
    m_levels.back().pop_front();
    m_host->close(step.id);
    step.section->spent += RendererMessage::nowMilliseconds() - step.startedAt;
    resumeRunning();
    finish(step, outcome);
    pump();
    return true;
}

// Runs a script's call on the main thread while the script waits, and sends back its outcome.
bool JSContext::answer(const ScriptMessages::Call& call)
{
    pauseRunning();
    m_levels.emplace_back();
    Outcome outcome;
    ++m_callDepth;
    try {
        outcome.value = invoke(call);
    } catch (const std::exception& e) {
        outcome.threw = true;
        outcome.message = e.what();
    } catch (...) {
        outcome.threw = true;
        outcome.message = "native method failed";
    }
    --m_callDepth;
    // A script the method ran may have stopped the renderer meanwhile.
    if (!m_host || m_starting)
        return true;
    m_host->send(ScriptMessages::outcomeFrame(Kind::Answer, outcome));
    resumeRunning();
    return true;
}

// The document a timer changed; false when it does not add up.
bool JSContext::noteDocument(RendererMessage::Reader& in)
{
    std::string title, background;
    if (!in.text(title, ScriptMessages::kMaxValueBytes) || !in.text(background, ScriptMessages::kMaxName) ||
        !in.complete())
        return false;
    if (auto handler = m_documentHandler)
        handler(title, background);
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

// The renderer was killed (past its time, gone, or garbled): what it ran is answered as stopped,
// and so is what its sections asked after; a renderer that does not start leaves its first step
// without an engine.
void JSContext::rendererStopped()
{
    auto keepAlive = shared_from_this();
    m_host.reset();
    if (m_starting) {
        m_starting = false;
        NSLog("the script renderer does not start");
        if (!m_queue.empty()) {
            Step step = std::move(m_queue.front());
            m_queue.pop_front();
            finish(step, Outcome{true, JSValue(), kUnavailableMessage});
        }
        schedulePump();
        return;
    }
    NSLog("page scripts: their renderer is stopped");
    auto levels = std::move(m_levels);
    m_levels.clear();
    if (levels.empty())
        restart();
    for (auto& level : levels)
        for (Step& step : level)
            step.section->stopped = true;
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        for (Step& step : *level)
            finish(step, std::nullopt);
    schedulePump();
}

// What the stopped renderer held is gone with it; the next one gets the installed objects.
void JSContext::restart()
{
    m_host.reset();
    m_starting = false;
    ++m_restarts;
    m_exception = kStoppedMessage;
    NSLog(std::string("page scripts: ") + kStoppedMessage);
    if (auto handler = m_restartHandler) {
        auto waiting = std::move(m_queue);
        m_queue.clear();
        handler(*this);
        for (Step& step : waiting)
            m_queue.push_back(std::move(step));
    }
    schedulePump();
}

// MARK: - What the application asks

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

void JSContext::evaluateScript(const std::string& script, Completion completion)
{
    std::weak_ptr<JSContext> weak = weak_from_this();
    enqueue(ScriptMessages::evaluateFrame(script),
            [weak, completion = std::move(completion)](const std::optional<Outcome>& outcome) {
                auto self = weak.lock();
                if (!self)
                    return;
                const JSValue value = self->completed(outcome, true);
                if (completion)
                    completion(value);
            });
}

void JSContext::whenSettled(std::function<void()> done)
{
    enqueue(std::string(), [done = std::move(done)](const std::optional<Outcome>&) {
        if (done)
            done();
    });
}

void JSContext::setObject(std::shared_ptr<JSExport> object, const std::string& name)
{
    if (!object) {
        m_objects.erase(name);
        m_methods.erase(name);
        enqueue(ScriptMessages::setGlobalFrame(name, JSValue::undefined()), nullptr);
        return;
    }
    auto methods = object->exportedMethods();
    m_objects[name] = std::move(object);
    m_methods[name] = methods;
    // A renderer still to start gets it with the others once ready.
    if (m_host && !m_starting)
        enqueue(ScriptMessages::installFrame({name, methodNames(methods)}), nullptr);
}

std::shared_ptr<JSExport> JSContext::objectForKeyedSubscript(const std::string& name) const
{
    auto it = m_objects.find(name);
    return it == m_objects.end() ? nullptr : it->second;
}

void JSContext::setValue(const JSValue& value, const std::string& name)
{
    enqueue(ScriptMessages::setGlobalFrame(name, value), nullptr);
}

void JSContext::valueForKey(const std::string& name, Completion completion)
{
    std::weak_ptr<JSContext> weak = weak_from_this();
    enqueue(ScriptMessages::getGlobalFrame(name),
            [weak, completion = std::move(completion)](const std::optional<Outcome>& outcome) {
                auto self = weak.lock();
                if (self && completion)
                    completion(self->completed(outcome, false));
            });
}
