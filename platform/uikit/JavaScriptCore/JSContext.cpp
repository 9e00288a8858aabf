#include "JSContext.h"

#include "LazyLibrary.h"
#include "NSLog.h"

#include <duktape.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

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
// an error, so that no page can take the process's memory.
constexpr size_t kScriptHeapBudget = size_t{64} << 20;
constexpr size_t kBlockHeader = alignof(std::max_align_t);

void* heapAlloc(void* used, duk_size_t size)
{
    size_t& total = *static_cast<size_t*>(used);
    if (size > kScriptHeapBudget - total)
        return nullptr;
    auto* block = static_cast<char*>(std::malloc(kBlockHeader + size));
    if (!block)
        return nullptr;
    *reinterpret_cast<size_t*>(block) = size;
    total += size;
    return block + kBlockHeader;
}

void heapFree(void* used, void* pointer)
{
    if (!pointer)
        return;
    char* block = static_cast<char*>(pointer) - kBlockHeader;
    *static_cast<size_t*>(used) -= *reinterpret_cast<size_t*>(block);
    std::free(block);
}

void* heapRealloc(void* used, void* pointer, duk_size_t size)
{
    if (!pointer)
        return heapAlloc(used, size);
    if (size == 0) {
        heapFree(used, pointer);
        return nullptr;
    }
    size_t& total = *static_cast<size_t*>(used);
    char* block = static_cast<char*>(pointer) - kBlockHeader;
    const size_t old = *reinterpret_cast<size_t*>(block);
    if (size > old && size - old > kScriptHeapBudget - total)
        return nullptr;
    auto* moved = static_cast<char*>(std::realloc(block, kBlockHeader + size));
    if (!moved)
        return nullptr;
    *reinterpret_cast<size_t*>(moved) = size;
    total = total - old + size;
    return moved + kBlockHeader;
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

// The value at `index` as a JSValue. Uses only calls that cannot throw into native frames.
JSValue readValue(duk_context* ctx, duk_idx_t index)
{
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
        duk().dup(ctx, index);
        std::string json;
        if (duk().safe_call(ctx, encodeJSON, nullptr, 1, 1) == DUK_EXEC_SUCCESS && duk().is_string(ctx, -1))
            json = duk().get_string(ctx, -1);
        duk().pop(ctx);
        auto parsed = nlohmann::json::parse(json, nullptr, false);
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
    pushValue(ctx, result);
}

duk_ret_t trampoline(duk_context* ctx)
{
    JSContext* context = contextOf(ctx);
    if (!context)
        return 0;
    NativeFailure failure;
    callAndPush(ctx, context, failure);
    if (failure.failed) {
        // Throws into the script: does not return.
        duk().error_raw(ctx, DUK_ERR_ERROR, __FILE__, __LINE__, "%s", failure.message);
        return 0;
    }
    return 1;
}

} // namespace

std::shared_ptr<JSContext> JSContext::create()
{
    return std::make_shared<JSContext>();
}

JSContext::JSContext()
{
    const auto& engine = duk();
    if (!engine.complete) {
        NSLog("scripts cannot run: " + engine.error);
        return;
    }
    m_ctx = engine.create_heap(heapAlloc, heapRealloc, heapFree, &m_heapBytes, nullptr);
    if (!m_ctx)
        return;
    duk().push_heap_stash(m_ctx);
    duk().push_pointer(m_ctx, this);
    duk().put_prop_string(m_ctx, -2, kContextKey);
    duk().pop(m_ctx);
}

JSContext::~JSContext()
{
    if (m_ctx)
        duk().destroy_heap(m_ctx);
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
    if (duk().eval_raw(m_ctx, script.data(), script.size(),
                       DUK_COMPILE_EVAL | DUK_COMPILE_NOSOURCE | DUK_COMPILE_SAFE | DUK_COMPILE_NOFILENAME) != 0) {
        const char* message = duk().safe_to_lstring(m_ctx, -1, nullptr);
        m_exception = message ? message : "error";
        duk().pop(m_ctx);
        if (m_exceptionHandler)
            m_exceptionHandler(*this, *m_exception);
        return JSValue::undefined();
    }
    JSValue result = readValue(m_ctx, -1);
    duk().pop(m_ctx);
    return result;
}

void JSContext::setObject(std::shared_ptr<JSExport> object, const std::string& name)
{
    if (!m_ctx)
        return;
    if (!object) {
        m_objects.erase(name);
        m_methods.erase(name);
        duk().push_undefined(m_ctx);
        duk().put_global_lstring(m_ctx, name.data(), name.size());
        return;
    }
    auto methods = object->exportedMethods();
    duk().push_object(m_ctx);
    for (const auto& [methodName, function] : methods) {
        duk().push_c_function(m_ctx, trampoline, DUK_VARARGS);
        duk().push_lstring(m_ctx, name.data(), name.size());
        duk().put_prop_string(m_ctx, -2, kObjectKey);
        duk().push_lstring(m_ctx, methodName.data(), methodName.size());
        duk().put_prop_string(m_ctx, -2, kMethodKey);
        duk().put_prop_lstring(m_ctx, -2, methodName.data(), methodName.size());
    }
    duk().put_global_lstring(m_ctx, name.data(), name.size());
    m_objects[name] = std::move(object);
    m_methods[name] = std::move(methods);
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
    pushValue(m_ctx, value);
    duk().put_global_lstring(m_ctx, name.data(), name.size());
}

JSValue JSContext::valueForKey(const std::string& name)
{
    if (!m_ctx)
        return JSValue::undefined();
    duk().get_global_lstring(m_ctx, name.data(), name.size());
    JSValue value = readValue(m_ctx, -1);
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
    // The method may replace its own object in this context: hold both while it runs.
    auto holder = object->second;
    JSExport::Method call = function->second;
    return call(arguments);
}
