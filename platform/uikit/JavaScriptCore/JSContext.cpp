#include "JSContext.h"

#include "LazyLibrary.h"
#include "NSLog.h"
#include "ScriptInterrupt.h"

#include <duktape.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

// A script heap's blocks and their size.
struct ScriptHeap {
    struct Block {
        size_t size;
        Block* previous;
        Block* next;
    };
    size_t bytes = 0;
    Block* blocks = nullptr;
};

namespace {

#define TRAVONIX_DUKTAPE_FUNCTIONS(X)                                                                                  \
    X(create_heap)                                                                                                     \
    X(destroy_heap)                                                                                                    \
    X(eval_raw)                                                                                                        \
    X(safe_to_lstring)                                                                                                 \
    X(error_raw)                                                                                                       \
    X(json_encode)                                                                                                     \
    X(json_decode)                                                                                                     \
    X(get_type)                                                                                                        \
    X(get_boolean)                                                                                                     \
    X(get_number)                                                                                                      \
    X(get_lstring)                                                                                                     \
    X(get_string)                                                                                                      \
    X(get_pointer)                                                                                                     \
    X(get_top)                                                                                                         \
    X(is_function)                                                                                                     \
    X(is_string)                                                                                                       \
    X(dup)                                                                                                             \
    X(safe_call)                                                                                                       \
    X(pop)                                                                                                             \
    X(pop_2)                                                                                                           \
    X(pop_3)                                                                                                           \
    X(push_undefined)                                                                                                  \
    X(push_null)                                                                                                       \
    X(push_boolean)                                                                                                    \
    X(push_number)                                                                                                     \
    X(push_lstring)                                                                                                    \
    X(push_pointer)                                                                                                    \
    X(push_object)                                                                                                     \
    X(push_c_function)                                                                                                 \
    X(push_current_function)                                                                                           \
    X(push_heap_stash)                                                                                                 \
    X(get_prop_string)                                                                                                 \
    X(put_prop_string)                                                                                                 \
    X(put_prop_lstring)                                                                                                \
    X(put_global_lstring)                                                                                              \
    X(get_global_lstring)

// The script engine, loaded with the first context: most runs never run a script.
struct DuktapeFunctions : LazyFunctions {
#define TRAVONIX_DUKTAPE_FUNCTION(name) decltype(&::duk_##name) name = nullptr;
    TRAVONIX_DUKTAPE_FUNCTIONS(TRAVONIX_DUKTAPE_FUNCTION)
#undef TRAVONIX_DUKTAPE_FUNCTION
};

void bindDuktape(DuktapeFunctions& table, LazyLibrary& library)
{
#define TRAVONIX_DUKTAPE_BIND(name) library.bind(table.name, "duk_" #name);
    TRAVONIX_DUKTAPE_FUNCTIONS(TRAVONIX_DUKTAPE_BIND)
#undef TRAVONIX_DUKTAPE_BIND
}

const DuktapeFunctions& duk()
{
    return lazyFunctions<DuktapeFunctions>(TRAVONIX_DUKTAPE_SONAME, bindDuktape);
}

// A page's script heap is held to a budget: past it an allocation fails, which the script sees as
// an error, so that no page can take the process's memory. Every block is kept in a list, so that
// a heap left in an unknown state by a stopped script is released whole without the engine.
constexpr size_t kScriptHeapBudget = size_t{64} << 20;

using Block = ScriptHeap::Block;
constexpr size_t kBlockHeader =
    (sizeof(Block) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

void link(ScriptHeap& heap, Block* block)
{
    block->previous = nullptr;
    block->next = heap.blocks;
    if (heap.blocks)
        heap.blocks->previous = block;
    heap.blocks = block;
}

void unlink(ScriptHeap& heap, Block* block)
{
    if (block->previous)
        block->previous->next = block->next;
    else
        heap.blocks = block->next;
    if (block->next)
        block->next->previous = block->previous;
}

void* heapAlloc(void* data, duk_size_t size)
{
    auto& heap = *static_cast<ScriptHeap*>(data);
    if (size > kScriptHeapBudget - heap.bytes)
        return nullptr;
    auto* block = static_cast<Block*>(std::malloc(kBlockHeader + size));
    if (!block)
        return nullptr;
    block->size = size;
    link(heap, block);
    heap.bytes += size;
    return reinterpret_cast<char*>(block) + kBlockHeader;
}

void heapFree(void* data, void* pointer)
{
    if (!pointer)
        return;
    auto& heap = *static_cast<ScriptHeap*>(data);
    auto* block = reinterpret_cast<Block*>(static_cast<char*>(pointer) - kBlockHeader);
    unlink(heap, block);
    heap.bytes -= block->size;
    std::free(block);
}

void* heapRealloc(void* data, void* pointer, duk_size_t size)
{
    if (!pointer)
        return heapAlloc(data, size);
    if (size == 0) {
        heapFree(data, pointer);
        return nullptr;
    }
    auto& heap = *static_cast<ScriptHeap*>(data);
    auto* block = reinterpret_cast<Block*>(static_cast<char*>(pointer) - kBlockHeader);
    const size_t old = block->size;
    if (size > old && size - old > kScriptHeapBudget - heap.bytes)
        return nullptr;
    unlink(heap, block);
    auto* moved = static_cast<Block*>(std::realloc(block, kBlockHeader + size));
    if (!moved) {
        link(heap, block);
        return nullptr;
    }
    moved->size = size;
    link(heap, moved);
    heap.bytes = heap.bytes - old + size;
    return reinterpret_cast<char*>(moved) + kBlockHeader;
}

// Releases every block of a heap, without the engine.
void releaseAll(ScriptHeap& heap)
{
    while (Block* block = heap.blocks) {
        heap.blocks = block->next;
        std::free(block);
    }
    heap.bytes = 0;
}

constexpr const char* kContextKey = "travonixContext";
constexpr const char* kObjectKey = DUK_HIDDEN_SYMBOL("object");
constexpr const char* kMethodKey = DUK_HIDDEN_SYMBOL("method");

duk_ret_t encodeJSON(duk_context* ctx, void*)
{
    duk().json_encode(ctx, -1);
    return 1;
}

duk_ret_t decodeJSON(duk_context* ctx, void*)
{
    duk().json_decode(ctx, -1);
    return 1;
}

// The value at `index` as a JSValue. Uses only calls that cannot throw into native frames; a
// page's own code that runs meanwhile (an object's toJSON) is on the clock. After a stop it answers
// undefined without touching the heap.
JSValue readValue(duk_context* ctx, duk_idx_t index)
{
    if (ScriptInterrupt::stopped())
        return JSValue::undefined();
    switch (duk().get_type(ctx, index)) {
    case DUK_TYPE_NULL:
        return JSValue::null();
    case DUK_TYPE_BOOLEAN:
        return JSValue::boolean(duk().get_boolean(ctx, index) != 0);
    case DUK_TYPE_NUMBER:
        return JSValue::number(duk().get_number(ctx, index));
    case DUK_TYPE_STRING: {
        duk_size_t length = 0;
        const char* text = duk().get_lstring(ctx, index, &length);
        return JSValue::string(std::string(text ? text : "", length));
    }
    case DUK_TYPE_OBJECT: {
        if (duk().is_function(ctx, index))
            return JSValue::object(nlohmann::json::object());
        const char* text = nullptr;
        duk_size_t length = 0;
        auto encode = [&] {
            duk().dup(ctx, index);
            if (duk().safe_call(ctx, encodeJSON, nullptr, 1, 1) == DUK_EXEC_SUCCESS && duk().is_string(ctx, -1))
                text = duk().get_lstring(ctx, -1, &length);
        };
        if (!ScriptInterrupt::run(encode))
            return JSValue::undefined();
        auto parsed = nlohmann::json::parse(text ? text : "", text ? text + length : nullptr, nullptr, false);
        duk().pop(ctx);
        return JSValue::object(parsed.is_discarded() ? nlohmann::json::object() : parsed);
    }
    default:
        return JSValue::undefined();
    }
}

void pushValue(duk_context* ctx, const JSValue& value)
{
    switch (value.type()) {
    case JSValue::Type::Undefined:
        duk().push_undefined(ctx);
        break;
    case JSValue::Type::Null:
        duk().push_null(ctx);
        break;
    case JSValue::Type::Boolean:
        duk().push_boolean(ctx, value.toBool());
        break;
    case JSValue::Type::Number:
        duk().push_number(ctx, value.toNumber());
        break;
    case JSValue::Type::String: {
        const std::string text = value.toString();
        duk().push_lstring(ctx, text.data(), text.size());
        break;
    }
    case JSValue::Type::Object: {
        const std::string json = value.toJSON().dump();
        duk().push_lstring(ctx, json.data(), json.size());
        if (duk().safe_call(ctx, decodeJSON, nullptr, 1, 1) != DUK_EXEC_SUCCESS) {
            duk().pop(ctx);
            duk().push_undefined(ctx);
        }
        break;
    }
    }
}

JSContext* contextOf(duk_context* ctx)
{
    duk().push_heap_stash(ctx);
    duk().get_prop_string(ctx, -1, kContextKey);
    auto* context = static_cast<JSContext*>(duk().get_pointer(ctx, -1));
    duk().pop_2(ctx);
    return context;
}

// Plain data only: it outlives the native frames when an error is thrown back into the script.
struct NativeFailure {
    bool failed = false;
    char message[256] = {0};
};

// Runs the native method and pushes its result. Every C++ object lives in this frame, which has
// returned before the trampoline may throw into the script.
void callAndPush(duk_context* ctx, JSContext* context, NativeFailure& failure)
{
    const duk_idx_t count = duk().get_top(ctx);
    std::vector<JSValue> values;
    values.reserve(static_cast<size_t>(count));
    for (duk_idx_t i = 0; i < count; ++i)
        values.push_back(readValue(ctx, i));
    if (ScriptInterrupt::stopped())
        return;
    duk().push_current_function(ctx);
    duk().get_prop_string(ctx, -1, kObjectKey);
    duk().get_prop_string(ctx, -2, kMethodKey);
    const char* object = duk().get_string(ctx, -2);
    const char* method = duk().get_string(ctx, -1);
    const std::string objectName = object ? object : "";
    const std::string methodName = method ? method : "";
    duk().pop_3(ctx);
    JSValue result;
    try {
        result = context->invoke(objectName, methodName, JSArguments(std::move(values)));
    } catch (const std::exception& e) {
        failure.failed = true;
        std::snprintf(failure.message, sizeof failure.message, "%s", e.what());
        return;
    } catch (...) {
        // Nothing may unwind through the script engine's frames.
        failure.failed = true;
        std::snprintf(failure.message, sizeof failure.message, "native method failed");
        return;
    }
    if (!ScriptInterrupt::stopped())
        pushValue(ctx, result);
}

duk_ret_t trampoline(duk_context* ctx)
{
    // Native code is never left by a stop; a stop inside it (a script it ran) leaves the script
    // that called it once it returned.
    const bool leavable = ScriptInterrupt::pauseRuns();
    JSContext* context = contextOf(ctx);
    if (!context) {
        ScriptInterrupt::resumeRuns(leavable);
        return 0;
    }
    NativeFailure failure;
    callAndPush(ctx, context, failure);
    if (ScriptInterrupt::stopped())
        ScriptInterrupt::leaveRun();
    ScriptInterrupt::resumeRuns(leavable);
    if (failure.failed) {
        // Throws into the script: does not return.
        duk().error_raw(ctx, DUK_ERR_ERROR, __FILE__, __LINE__, "%s", failure.message);
        return 0;
    }
    return 1;
}

constexpr const char* kStoppedMessage = "the scripts ran past their time and were stopped";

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

void JSContext::beginTimeBudget(std::chrono::milliseconds budget)
{
    ++m_depth;
    ScriptInterrupt::beginTimed(budget);
}

// When the outermost section of the context ends after a stop, the context starts again.
void JSContext::endTimeBudget()
{
    const bool stopped = ScriptInterrupt::stopped();
    ScriptInterrupt::endTimed();
    if (--m_depth == 0 && stopped)
        restart();
}

std::shared_ptr<JSContext> JSContext::create()
{
    return std::make_shared<JSContext>();
}

JSContext::JSContext() : m_heap(std::make_unique<ScriptHeap>())
{
    const auto& engine = duk();
    if (!engine.complete) {
        NSLog("scripts cannot run: " + engine.error);
        return;
    }
    ScriptInterrupt::setEngineCode(reinterpret_cast<const void*>(engine.eval_raw));
    createHeap();
}

JSContext::~JSContext()
{
    // The page's finalizers run as the heap goes: on the clock too. What a stop leaves is released
    // without the engine.
    if (m_ctx) {
        ScriptInterrupt::beginTimed(kScriptTimeBudget);
        if (!ScriptInterrupt::stopped()) {
            auto destroy = [this] { duk().destroy_heap(m_ctx); };
            ScriptInterrupt::run(destroy);
        }
        ScriptInterrupt::endTimed();
    }
    releaseAll(*m_heap);
}

void JSContext::createHeap()
{
    m_ctx = duk().create_heap(heapAlloc, heapRealloc, heapFree, m_heap.get(), nullptr);
    if (!m_ctx)
        return;
    duk().push_heap_stash(m_ctx);
    duk().push_pointer(m_ctx, this);
    duk().put_prop_string(m_ctx, -2, kContextKey);
    duk().pop(m_ctx);
}

// The heap a stopped script left is dropped whole (the engine never sees it again); a new one
// gets the installed objects.
void JSContext::restart()
{
    m_ctx = nullptr;
    releaseAll(*m_heap);
    createHeap();
    for (const auto& [name, methods] : m_methods) {
        installObject(name, methods);
        duk().put_global_lstring(m_ctx, name.data(), name.size()); // a new heap has no setters of the page
    }
    ++m_restarts;
    m_exception = kStoppedMessage;
    NSLog(std::string("page scripts: ") + kStoppedMessage);
}

JSValue JSContext::evaluateScript(const std::string& script)
{
    // A script may reach native code that lets go of the page (and this context) meanwhile.
    auto keepAlive = weak_from_this().lock();
    if (!m_ctx) {
        m_exception = "the script engine is not available";
        if (m_exceptionHandler)
            m_exceptionHandler(*this, *m_exception);
        return JSValue::undefined();
    }
    std::optional<std::string> failure;
    JSValue result;
    {
        Timed timed(*this);
        if (ScriptInterrupt::stopped())
            return JSValue::undefined();
        duk_int_t code = 0;
        const char* message = nullptr;
        duk_size_t length = 0;
        auto evaluate = [&] {
            code = duk().eval_raw(m_ctx, script.data(), script.size(),
                                  DUK_COMPILE_EVAL | DUK_COMPILE_NOSOURCE | DUK_COMPILE_SAFE | DUK_COMPILE_NOFILENAME);
            // The error's text may come from the page's own toString.
            if (code != 0)
                message = duk().safe_to_lstring(m_ctx, -1, &length);
        };
        if (!ScriptInterrupt::run(evaluate))
            return JSValue::undefined(); // the context starts again as the section ends
        if (code != 0) {
            failure = message ? std::string(message, length) : std::string("error");
            duk().pop(m_ctx);
        } else {
            result = readValue(m_ctx, -1);
            if (ScriptInterrupt::stopped())
                return JSValue::undefined();
            duk().pop(m_ctx);
        }
    }
    if (failure) {
        m_exception = std::move(failure);
        if (m_exceptionHandler)
            m_exceptionHandler(*this, *m_exception);
    }
    return result;
}

// Pushes the object whose methods call the installed object's.
void JSContext::installObject(const std::string& name, const std::map<std::string, JSExport::Method>& methods)
{
    duk().push_object(m_ctx);
    for (const auto& [methodName, function] : methods) {
        duk().push_c_function(m_ctx, trampoline, DUK_VARARGS);
        duk().push_lstring(m_ctx, name.data(), name.size());
        duk().put_prop_string(m_ctx, -2, kObjectKey);
        duk().push_lstring(m_ctx, methodName.data(), methodName.size());
        duk().put_prop_string(m_ctx, -2, kMethodKey);
        duk().put_prop_lstring(m_ctx, -2, methodName.data(), methodName.size());
    }
}

void JSContext::setObject(std::shared_ptr<JSExport> object, const std::string& name)
{
    if (!m_ctx)
        return;
    auto keepAlive = weak_from_this().lock();
    Timed timed(*this);
    if (ScriptInterrupt::stopped())
        return;
    if (!object) {
        m_objects.erase(name);
        m_methods.erase(name);
        duk().push_undefined(m_ctx);
        auto put = [&] { duk().put_global_lstring(m_ctx, name.data(), name.size()); };
        ScriptInterrupt::run(put);
        return;
    }

    auto methods = object->exportedMethods();
    m_objects[name] = std::move(object);
    m_methods[name] = methods;
    installObject(name, methods);
    // A setter the page put on the global object runs here.
    auto put = [&] { duk().put_global_lstring(m_ctx, name.data(), name.size()); };
    ScriptInterrupt::run(put);
}

std::shared_ptr<JSExport> JSContext::objectForKeyedSubscript(const std::string& name) const
{
    auto it = m_objects.find(name);
    return it == m_objects.end() ? nullptr : it->second;
}

void JSContext::setValue(const JSValue& value, const std::string& name)
{
    if (!m_ctx)
        return;
    auto keepAlive = weak_from_this().lock();
    Timed timed(*this);
    if (ScriptInterrupt::stopped())
        return;
    pushValue(m_ctx, value);
    auto put = [&] { duk().put_global_lstring(m_ctx, name.data(), name.size()); };
    ScriptInterrupt::run(put);
}

JSValue JSContext::valueForKey(const std::string& name)
{
    if (!m_ctx)
        return JSValue::undefined();
    auto keepAlive = weak_from_this().lock();
    Timed timed(*this);
    if (ScriptInterrupt::stopped())
        return JSValue::undefined();
    auto get = [&] { duk().get_global_lstring(m_ctx, name.data(), name.size()); };
    if (!ScriptInterrupt::run(get))
        return JSValue::undefined();
    JSValue value = readValue(m_ctx, -1);
    if (ScriptInterrupt::stopped())
        return JSValue::undefined();
    duk().pop(m_ctx);
    return value;
}

JSValue JSContext::invoke(const std::string& objectName, const std::string& method, const JSArguments& arguments)
{
    auto keepAlive = weak_from_this().lock();
    auto object = m_objects.find(objectName);
    auto methods = m_methods.find(objectName);
    if (object == m_objects.end() || methods == m_methods.end())
        return JSValue::undefined();
    auto function = methods->second.find(method);
    if (function == methods->second.end() || !function->second)
        return JSValue::undefined();
    if (auto gate = m_callGate; gate && !gate(objectName, method))
        return JSValue::undefined();
    // The method may replace its own object in this context: hold both while it runs.
    auto holder = object->second;
    JSExport::Method call = function->second;
    return call(arguments);
}
