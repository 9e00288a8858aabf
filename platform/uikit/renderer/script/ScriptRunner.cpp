/*
 * Runs page scripts in one Duktape heap for an application at the other end of a message channel.
 * A message is decoded, applied to the heap and answered with a Completion; when a script calls an
 * installed method, the native function sends a Call and blocks until the Answer, and messages
 * arriving meanwhile re-enter handle. Timer callbacks live in the heap's stash and their due times
 * in m_timers, under the same id, so the two must change together. Once m_broken is set, no
 * further message or timer is started. Page code is entered through protected calls, because an
 * error nobody catches is fatal to the heap.
 */
#include "ScriptRunner.h"

#include <duktape.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

using RendererMessage::Kind;
using RendererMessage::Reader;
using RendererMessage::Writer;
using ScriptMessages::Outcome;

namespace {

constexpr const char* kRunnerKey = "travonixRunner";
// Hidden symbols cannot be named by ordinary script code, so a page can neither read nor change
// which object and method a native function stands for.
constexpr const char* kObjectKey = DUK_HIDDEN_SYMBOL("object");
constexpr const char* kMethodKey = DUK_HIDDEN_SYMBOL("method");
// The timers' callbacks and their arguments, by timer id, in the heap's stash.
constexpr const char* kTimersKey = "travonixTimers";
// The function of the page's document that answers what a view shows of it (a JSON text).
constexpr const char kStateFunction[] = "__travonixState";

// Carries a global's name through the void* of duk_safe_call. It only points at the text, which
// must outlive the call; the explicit size lets a name hold zero bytes.
struct GlobalName {
    const char* data;
    size_t size;
};

// Kept apart so that duk_safe_call can wrap it: a cyclic object or a toJSON that throws would
// otherwise escape the caller.
duk_ret_t encodeJSON(duk_context* ctx, void*)
{
    duk_json_encode(ctx, -1);
    return 1;
}

duk_ret_t decodeJSON(duk_context* ctx, void*)
{
    duk_json_decode(ctx, -1);
    return 1;
}

// The value on top becomes the global: a setter the page put on the global object runs here.
duk_ret_t writeGlobal(duk_context* ctx, void* name)
{
    // Pushing undefined gives the protected call its one result, so a successful write completes
    // with undefined and not with the value written.
    const auto* global = static_cast<const GlobalName*>(name);
    duk_put_global_lstring(ctx, global->data, global->size);
    duk_push_undefined(ctx);
    return 1;
}

// A getter the page put on the global object runs here.
duk_ret_t readGlobal(duk_context* ctx, void* name)
{
    const auto* global = static_cast<const GlobalName*>(name);
    duk_get_global_lstring(ctx, global->data, global->size);
    return 1;
}

// The value at `index` as a JSValue: objects as their JSON (the page's own toJSON runs), functions
// as empty objects, anything past what a message carries as undefined.
JSValue readValue(duk_context* ctx, duk_idx_t index)
{
    switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_NULL:
        return JSValue::null();
    case DUK_TYPE_BOOLEAN:
        return JSValue::boolean(duk_get_boolean(ctx, index) != 0);
    case DUK_TYPE_NUMBER:
        return JSValue::number(duk_get_number(ctx, index));
    case DUK_TYPE_STRING: {
        duk_size_t length = 0;
        const char* text = duk_get_lstring(ctx, index, &length);
        if (length > ScriptMessages::kMaxValueBytes)
            return JSValue::undefined();
        return JSValue::string(std::string(text ? text : "", length));
    }
    case DUK_TYPE_OBJECT: {
        if (duk_is_function(ctx, index))
            return JSValue::object(nlohmann::json::object());
        // The protected call consumes this copy and leaves one result, so the caller's value stays
        // in place and a single pop restores the stack on success and failure alike.
        duk_dup(ctx, index);
        // The fallback: an object that cannot be encoded, or whose encoding is not a string, is
        // passed on as an empty object and not as an error.
        JSValue value = JSValue::object(nlohmann::json::object());
        if (duk_safe_call(ctx, encodeJSON, nullptr, 1, 1) == DUK_EXEC_SUCCESS && duk_is_string(ctx, -1)) {
            duk_size_t length = 0;
            const char* text = duk_get_lstring(ctx, -1, &length);
            if (length > ScriptMessages::kMaxValueBytes)
                value = JSValue::undefined();
            else {
                // Parsing with exceptions turned off yields a discarded value on bad text, which
                // keeps the fallback.
                auto parsed = nlohmann::json::parse(text, text + length, nullptr, false);
                if (!parsed.is_discarded())
                    value = JSValue::object(std::move(parsed));
            }
        }
        duk_pop(ctx);
        return value;
    }
    default:
        return JSValue::undefined();
    }
}

// Leaves exactly one value on the stack whatever the type, which callers rely on when they pass it
// to a protected call or return it to a script.
void pushValue(duk_context* ctx, const JSValue& value)
{
    switch (value.type()) {
    case JSValue::Type::Undefined:
        duk_push_undefined(ctx);
        break;
    case JSValue::Type::Null:
        duk_push_null(ctx);
        break;
    case JSValue::Type::Boolean:
        duk_push_boolean(ctx, value.toBool());
        break;
    case JSValue::Type::Number:
        duk_push_number(ctx, value.toNumber());
        break;
    case JSValue::Type::String: {
        const std::string text = value.toString();
        duk_push_lstring(ctx, text.data(), text.size());
        break;
    }
    case JSValue::Type::Object: {
        // The replace handler substitutes invalid UTF-8; with the default one dump would throw a
        // C++ exception here.
        const std::string json = value.toJSON().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        duk_push_lstring(ctx, json.data(), json.size());
        if (duk_safe_call(ctx, decodeJSON, nullptr, 1, 1) != DUK_EXEC_SUCCESS) {
            duk_pop(ctx);
            duk_push_undefined(ctx);
        }
        break;
    }
    }
}

// The error on top as a text (its own toString may run), popped.
std::string popError(duk_context* ctx)
{
    // The coerced text belongs to the heap, so it is copied before the pop that may free it.
    duk_size_t length = 0;
    const char* message = duk_safe_to_lstring(ctx, -1, &length);
    std::string text = message ? std::string(message, length) : std::string("error");
    duk_pop(ctx);
    return text;
}

// The outcome of a safe call whose one result is on top, popped.
Outcome popOutcome(duk_context* ctx, duk_int_t code)
{
    Outcome outcome;
    if (code != DUK_EXEC_SUCCESS) {
        outcome.threw = true;
        outcome.message = popError(ctx);
        return outcome;
    }
    outcome.value = readValue(ctx, -1);
    duk_pop(ctx);
    return outcome;
}

// Native functions get only a context from the engine, so the runner is found through the pointer
// its constructor put in the stash. Scripts cannot reach the stash.
ScriptRunner* runnerOf(duk_context* ctx)
{
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, kRunnerKey);
    auto* runner = static_cast<ScriptRunner*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return runner;
}

// The native function behind every installed method. Only plain values are in its frame when it
// throws into the script.
duk_ret_t trampoline(duk_context* ctx)
{
    char failure[256] = "";
    ScriptRunner* runner = runnerOf(ctx);
    if (!runner)
        return 0;
    // The strings and answers of a call live inside ScriptRunner::call and are destroyed when it
    // returns. duk_error_raw may leave by a long jump that skips destructors, so an object owning
    // memory must not be added to this frame.
    if (!runner->call(ctx, failure, sizeof failure))
        duk_error_raw(ctx, DUK_ERR_ERROR, __FILE__, __LINE__, "%s", failure); // does not return
    return 1;
}

// setTimeout (magic 0) and setInterval (magic 1).
duk_ret_t setTimerNative(duk_context* ctx)
{
    ScriptRunner* runner = runnerOf(ctx);
    duk_push_uint(ctx, runner ? runner->setTimer(ctx, duk_get_current_magic(ctx) != 0) : 0);
    return 1;
}

// clearTimeout and clearInterval: either clears a timer of either kind, as in browsers.
duk_ret_t clearTimerNative(duk_context* ctx)
{
    ScriptRunner* runner = runnerOf(ctx);
    const double id = duk_is_number(ctx, 0) ? duk_get_number(ctx, 0) : 0;
    // The range is tested before the cast, because converting a double that does not fit is
    // undefined; NaN fails both comparisons. A fraction is cut off, so 2.7 clears timer 2.
    if (runner && id >= 1 && id <= double(std::numeric_limits<uint32_t>::max()))
        runner->clearTimer(uint32_t(id));
    return 0;
}

void putNative(duk_context* ctx, const char* name, duk_c_function function, int magic)
{
    // DUK_VARARGS makes the stack top equal to the number of arguments actually passed, which
    // setTimer counts on.
    duk_push_c_function(ctx, function, DUK_VARARGS);
    duk_set_magic(ctx, -1, magic);
    duk_put_global_string(ctx, name);
}

std::string propertyOfCurrentFunction(duk_context* ctx, const char* key)
{
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, key);
    duk_size_t length = 0;
    const char* text = duk_get_lstring(ctx, -1, &length);
    std::string value(text ? text : "", text ? length : 0);
    duk_pop_2(ctx);
    return value;
}

} // namespace

// If the heap cannot be created, m_ctx stays null and handle refuses each message. The stash keeps
// the address of this object, so it has to stay where it is for as long as the heap lives.
ScriptRunner::ScriptRunner(Send send, Receive receive) : m_send(std::move(send)), m_receive(std::move(receive))
{
    m_ctx = duk_create_heap_default();
    if (!m_ctx)
        return;
    duk_push_heap_stash(m_ctx);
    duk_push_pointer(m_ctx, this);
    duk_put_prop_string(m_ctx, -2, kRunnerKey);
    duk_push_object(m_ctx);
    duk_put_prop_string(m_ctx, -2, kTimersKey);
    duk_pop(m_ctx);
    putNative(m_ctx, "setTimeout", setTimerNative, 0);
    putNative(m_ctx, "setInterval", setTimerNative, 1);
    putNative(m_ctx, "clearTimeout", clearTimerNative, 0);
    putNative(m_ctx, "clearInterval", clearTimerNative, 0);
}

ScriptRunner::~ScriptRunner()
{
    if (m_ctx)
        duk_destroy_heap(m_ctx);
}

// Answer is accepted here although only awaitAnswer can use one: a stray Answer thus reaches
// handle, which reports it as a failure.
bool ScriptRunner::handles(Kind kind)
{
    return kind == Kind::Evaluate || kind == Kind::Install || kind == Kind::SetGlobal || kind == Kind::GetGlobal ||
           kind == Kind::Answer;
}

bool ScriptRunner::handle(std::string_view body)
{
    Reader in(body);
    if (!m_ctx || m_broken || !in.kind())
        return false;
    // What the message has sent carries its id; a message the application sends while a call of
    // this one waits is handled within, under its own.
    const uint32_t outer = std::exchange(m_id, in.id());
    bool ok = false;
    switch (*in.kind()) {
    case Kind::Evaluate:
        ok = evaluate(in);
        break;
    case Kind::Install:
        ok = install(body);
        break;
    case Kind::SetGlobal:
        ok = setGlobal(in);
        break;
    case Kind::GetGlobal:
        ok = getGlobal(in);
        break;
    default: // an answer no call waits for
        break;
    }
    // Restored so that whatever the interrupted outer message still sends, its Completion
    // included, carries its own id: if 7 waits on a call while 8 is handled, m_id goes 7, 8, 7.
    m_id = outer;
    // A message can be decoded and completed and still return false, when a call made by its
    // script found no answer on the way.
    return ok && !m_broken;
}

void ScriptRunner::send(std::string frame)
{
    RendererMessage::setId(frame, m_id);
    m_send(frame);
}

void ScriptRunner::complete(const Outcome& outcome)
{
    send(ScriptMessages::outcomeFrame(Kind::Completion, outcome));
}

bool ScriptRunner::evaluate(Reader& in)
{
    std::string_view script;
    if (!in.view(script) || !in.complete())
        return false;
    // DUK_COMPILE_SAFE turns syntax and runtime errors into a return code with the error on top,
    // the form popOutcome expects. The other flags say that neither source nor file name was
    // pushed on the stack.
    const duk_int_t code =
        duk_eval_raw(m_ctx, script.data(), script.size(),
                     DUK_COMPILE_EVAL | DUK_COMPILE_NOSOURCE | DUK_COMPILE_SAFE | DUK_COMPILE_NOFILENAME);
    complete(popOutcome(m_ctx, code));
    return true;
}

bool ScriptRunner::install(std::string_view body)
{
    const auto install = ScriptMessages::readInstall(body);
    if (!install)
        return false;
    // Builds a fresh object with one native function for each method. All share the same
    // trampoline and differ only in the hidden names attached to them, so installing a name again
    // replaces the whole object.
    duk_push_object(m_ctx);
    for (const std::string& method : install->methods) {
        duk_push_c_function(m_ctx, trampoline, DUK_VARARGS);
        duk_push_lstring(m_ctx, install->name.data(), install->name.size());
        duk_put_prop_string(m_ctx, -2, kObjectKey);
        duk_push_lstring(m_ctx, method.data(), method.size());
        duk_put_prop_string(m_ctx, -2, kMethodKey);
        duk_put_prop_lstring(m_ctx, -2, method.data(), method.size());
    }
    GlobalName name{install->name.data(), install->name.size()};
    complete(popOutcome(m_ctx, duk_safe_call(m_ctx, writeGlobal, &name, 1, 1)));
    return true;
}

bool ScriptRunner::setGlobal(Reader& in)
{
    std::string_view global;
    JSValue value;
    if (!in.view(global, ScriptMessages::kMaxName) || !ScriptMessages::readValue(in, value) || !in.complete())
        return false;
    // Pushed only after the whole message has been read, so a malformed one leaves the stack as it
    // was. The protected call then consumes the value.
    pushValue(m_ctx, value);
    GlobalName name{global.data(), global.size()};
    complete(popOutcome(m_ctx, duk_safe_call(m_ctx, writeGlobal, &name, 1, 1)));
    return true;
}

bool ScriptRunner::getGlobal(Reader& in)
{
    std::string_view global;
    if (!in.view(global, ScriptMessages::kMaxName) || !in.complete())
        return false;
    GlobalName name{global.data(), global.size()};
    complete(popOutcome(m_ctx, duk_safe_call(m_ctx, readGlobal, &name, 0, 1)));
    return true;
}

// Runs inside the native function, on the context the engine passed in. The answer is left on top
// of that stack for the trampoline to return; arguments past kMaxArguments are dropped silently.
bool ScriptRunner::call(duk_hthread* ctx, char* failure, size_t failureSize)
{
    ScriptMessages::Call call;
    const duk_idx_t count = duk_get_top(ctx);
    for (duk_idx_t i = 0; i < count && i < duk_idx_t(ScriptMessages::kMaxArguments); ++i)
        call.arguments.push_back(readValue(ctx, i));
    call.object = propertyOfCurrentFunction(ctx, kObjectKey);
    call.method = propertyOfCurrentFunction(ctx, kMethodKey);
    send(ScriptMessages::callFrame(call));
    // May run other scripts in the same heap before it returns. One of them can make a call of its
    // own, whose answer is then awaited first, so calls finish innermost first.
    const auto answer = awaitAnswer();
    if (!answer) {
        std::snprintf(failure, failureSize, "the application did not answer");
        return false;
    }
    if (answer->threw) {
        std::snprintf(failure, failureSize, "%s", answer->message.c_str());
        return false;
    }
    pushValue(ctx, answer->value);
    return true;
}

// The application's answer to a call; what it sends before it (scripts the method runs) is
// handled on the way.
std::optional<Outcome> ScriptRunner::awaitAnswer()
{
    // A script can catch the error of a failed call and call again; with m_broken set this loop is
    // skipped, so it fails at once and does not wait.
    while (!m_broken) {
        const auto body = m_receive();
        if (!body)
            break;
        Reader in(*body);
        if (in.kind() == Kind::Answer) {
            if (auto answer = ScriptMessages::readOutcome(*body, Kind::Answer))
                return answer;
            break;
        }
        if (!handle(*body))
            break;
    }
    // Reached when the channel has ended, the answer cannot be read, or a message handled
    // meanwhile failed. The two sides no longer agree on whose turn it is, so the state is final.
    m_broken = true;
    return std::nullopt;
}

uint32_t ScriptRunner::setTimer(duk_hthread* ctx, bool repeats)
{
    const duk_idx_t count = duk_get_top(ctx);
    if (count < 1 || !(duk_is_function(ctx, 0) || duk_is_string(ctx, 0)) || m_timers.size() >= kMaxTimers ||
        m_lastTimer == std::numeric_limits<uint32_t>::max())
        return 0;
    // Coercion may run the script's own valueOf and may throw. It comes before an id is taken or
    // anything is stored, so a throw leaves no half-made timer.
    double delay = count > 1 ? duk_to_number(ctx, 1) : 0;
    if (!std::isfinite(delay) || delay < 0)
        delay = 0;
    // Browsers fire a delay past a 32-bit count of milliseconds at once; here it waits that long.
    const int64_t wait = std::max<int64_t>(kMinTimerDelay, int64_t(std::min(delay, 2147483647.0)));
    // Ids count up from 1 and are not reused, so 0 can mean that no timer was set and an old id
    // cannot clear a newer timer.
    const uint32_t id = ++m_lastTimer;
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, kTimersKey);
    // The entry is the callback followed by its arguments, without the delay: setTimeout(f, 10,
    // "a", "b") is stored as [f, "a", "b"], argument 2 going to index 1.
    duk_push_array(ctx);
    duk_dup(ctx, 0);
    duk_put_prop_index(ctx, -2, 0);
    for (duk_idx_t i = 2; i < count && i < 2 + duk_idx_t(ScriptMessages::kMaxArguments); ++i) {
        duk_dup(ctx, i);
        duk_put_prop_index(ctx, -2, duk_uarridx_t(i - 1));
    }
    duk_put_prop_index(ctx, -2, id);
    duk_pop_2(ctx);
    m_timers[id] = Timer{RendererMessage::nowMilliseconds() + wait, repeats ? wait : 0};
    return id;
}

void ScriptRunner::clearTimer(uint32_t id)
{
    // An unknown id, or a timer that fires once and is already running, is gone from m_timers, so
    // there is nothing to remove from the stash either.
    if (m_timers.erase(id) == 0)
        return;
    duk_push_heap_stash(m_ctx);
    duk_get_prop_string(m_ctx, -1, kTimersKey);
    duk_del_prop_index(m_ctx, -1, id);
    duk_pop_2(m_ctx);
}

std::optional<int64_t> ScriptRunner::nextTimer() const
{
    if (m_timers.empty() || m_broken)
        return std::nullopt;
    int64_t next = std::numeric_limits<int64_t>::max();
    for (const auto& [id, timer] : m_timers)
        next = std::min(next, timer.due);
    return next;
}

void ScriptRunner::runDueTimers()
{
    if (!m_ctx || m_broken)
        return;
    const int64_t now = RendererMessage::nowMilliseconds();
    // The due timers are listed before any callback runs, since callbacks may add and erase
    // entries of m_timers. A timer set by a callback is not in the list and waits for a later run.
    std::vector<std::pair<int64_t, uint32_t>> due;
    for (const auto& [id, timer] : m_timers) {
        if (timer.due <= now)
            due.emplace_back(timer.due, id);
    }
    if (due.empty())
        return;
    // Ordered by due time, then by id, so timers due at the same moment run in the order they were
    // set.
    std::sort(due.begin(), due.end());
    const auto before = documentState();
    for (const auto& [when, id] : due) {
        const auto timer = m_timers.find(id);
        if (timer == m_timers.end()) // cleared by a callback before it
            continue;
        const bool repeats = timer->second.interval > 0;
        // Rescheduled before the callback, so that the callback can clear its own interval.
        // Counting from the present skips missed turns: an interval of 10 due at 100 but run at
        // 135 is next due at 145.
        if (repeats)
            timer->second.due = RendererMessage::nowMilliseconds() + timer->second.interval;
        else
            m_timers.erase(timer);
        // [stash, timers, entry]: the callback, then its arguments.
        duk_push_heap_stash(m_ctx);
        duk_get_prop_string(m_ctx, -1, kTimersKey);
        duk_get_prop_index(m_ctx, -1, id);
        // The entry still lies on the value stack, which keeps the callback alive although the
        // stash lets go of it.
        if (!repeats)
            duk_del_prop_index(m_ctx, -2, id);
        if (duk_is_array(m_ctx, -1)) {
            const duk_idx_t entry = duk_get_top_index(m_ctx);
            const duk_uarridx_t length = duk_uarridx_t(duk_get_length(m_ctx, entry));
            duk_get_prop_index(m_ctx, entry, 0);
            if (duk_is_function(m_ctx, -1)) {
                // The global object becomes the callback's this. The stored arguments follow,
                // length - 1 of them, since index 0 is the callback.
                duk_push_global_object(m_ctx);
                for (duk_uarridx_t i = 1; i < length; ++i)
                    duk_get_prop_index(m_ctx, entry, i);
                duk_pcall_method(m_ctx, duk_idx_t(length - 1));
            } else {
                duk_peval(m_ctx);
            }
            // Result or error, one value is left by either branch; dropping it unread is what
            // confines a throwing callback to itself.
            duk_pop(m_ctx);
        }
        duk_pop_3(m_ctx);
        if (m_broken) // a call the callback made found no answer
            return;
    }
    const auto after = documentState();
    // Each within what the application reads of it.
    if (after && after != before)
        m_send(Writer(Kind::DocumentChanged)
                   .text(std::string_view(after->first).substr(0, ScriptMessages::kMaxValueBytes))
                   .text(std::string_view(after->second).substr(0, ScriptMessages::kMaxName))
                   .frame());
}

// Asks the page's own function for its state, which runs page code. Nothing comes back when the
// function is missing, throws, or gives something other than JSON with both texts; runDueTimers
// then reports no change.
std::optional<std::pair<std::string, std::string>> ScriptRunner::documentState()
{
    GlobalName name{kStateFunction, sizeof kStateFunction - 1};
    // The array's size counts the closing zero byte, which is not part of the name.
    if (duk_safe_call(m_ctx, readGlobal, &name, 0, 1) != DUK_EXEC_SUCCESS || !duk_is_function(m_ctx, -1)) {
        duk_pop(m_ctx);
        return std::nullopt;
    }
    if (duk_pcall(m_ctx, 0) != DUK_EXEC_SUCCESS || !duk_is_string(m_ctx, -1)) {
        duk_pop(m_ctx);
        return std::nullopt;
    }
    duk_size_t length = 0;
    const char* text = duk_get_lstring(m_ctx, -1, &length);
    auto parsed = length <= ScriptMessages::kMaxValueBytes ? nlohmann::json::parse(text, text + length, nullptr, false)
                                                           : nlohmann::json();
    duk_pop(m_ctx);
    // Indexing a key that is absent inserts a null, which fails is_string, so missing and wrongly
    // typed fields are refused alike.
    if (!parsed.is_object() || !parsed["title"].is_string() || !parsed["background"].is_string())
        return std::nullopt;
    return std::make_pair(parsed["title"].get<std::string>(), parsed["background"].get<std::string>());
}
