#include "JSContext.h"

#include <duktape.h>

#include <cstdio>
#include <exception>
#include <vector>

namespace {

constexpr const char* kContextKey = "travonixContext";
constexpr const char* kObjectKey = DUK_HIDDEN_SYMBOL("object");
constexpr const char* kMethodKey = DUK_HIDDEN_SYMBOL("method");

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

// The value at `index` as a JSValue. Uses only calls that cannot throw into native frames.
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
        return JSValue::string(std::string(text ? text : "", length));
    }
    case DUK_TYPE_OBJECT: {
        if (duk_is_function(ctx, index))
            return JSValue::object(nlohmann::json::object());
        duk_dup(ctx, index);
        std::string json;
        if (duk_safe_call(ctx, encodeJSON, nullptr, 1, 1) == DUK_EXEC_SUCCESS && duk_is_string(ctx, -1))
            json = duk_get_string(ctx, -1);
        duk_pop(ctx);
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
        const std::string json = value.toJSON().dump();
        duk_push_lstring(ctx, json.data(), json.size());
        if (duk_safe_call(ctx, decodeJSON, nullptr, 1, 1) != DUK_EXEC_SUCCESS) {
            duk_pop(ctx);
            duk_push_undefined(ctx);
        }
        break;
    }
    }
}

JSContext* contextOf(duk_context* ctx)
{
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, kContextKey);
    auto* context = static_cast<JSContext*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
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
    const duk_idx_t count = duk_get_top(ctx);
    std::vector<JSValue> values;
    values.reserve(static_cast<size_t>(count));
    for (duk_idx_t i = 0; i < count; ++i)
        values.push_back(readValue(ctx, i));
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, kObjectKey);
    duk_get_prop_string(ctx, -2, kMethodKey);
    const char* object = duk_get_string(ctx, -2);
    const char* method = duk_get_string(ctx, -1);
    const std::string objectName = object ? object : "";
    const std::string methodName = method ? method : "";
    duk_pop_3(ctx);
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
    if (failure.failed)
        return duk_error(ctx, DUK_ERR_ERROR, "%s", failure.message);
    return 1;
}

} // namespace

std::shared_ptr<JSContext> JSContext::create()
{
    return std::make_shared<JSContext>();
}

JSContext::JSContext()
{
    m_ctx = duk_create_heap_default();
    duk_push_heap_stash(m_ctx);
    duk_push_pointer(m_ctx, this);
    duk_put_prop_string(m_ctx, -2, kContextKey);
    duk_pop(m_ctx);
}

JSContext::~JSContext()
{
    if (m_ctx)
        duk_destroy_heap(m_ctx);
}

JSValue JSContext::evaluateScript(const std::string& script)
{
    // A script may reach native code that lets go of the page (and this context) meanwhile.
    auto keepAlive = weak_from_this().lock();
    if (duk_peval_lstring(m_ctx, script.data(), script.size()) != 0) {
        const char* message = duk_safe_to_string(m_ctx, -1);
        m_exception = message ? message : "error";
        duk_pop(m_ctx);
        if (m_exceptionHandler)
            m_exceptionHandler(*this, *m_exception);
        return JSValue::undefined();
    }
    JSValue result = readValue(m_ctx, -1);
    duk_pop(m_ctx);
    return result;
}

void JSContext::setObject(std::shared_ptr<JSExport> object, const std::string& name)
{
    if (!object) {
        m_objects.erase(name);
        m_methods.erase(name);
        duk_push_undefined(m_ctx);
        duk_put_global_lstring(m_ctx, name.data(), name.size());
        return;
    }
    auto methods = object->exportedMethods();
    duk_push_object(m_ctx);
    for (const auto& [methodName, function] : methods) {
        duk_push_c_function(m_ctx, trampoline, DUK_VARARGS);
        duk_push_lstring(m_ctx, name.data(), name.size());
        duk_put_prop_string(m_ctx, -2, kObjectKey);
        duk_push_lstring(m_ctx, methodName.data(), methodName.size());
        duk_put_prop_string(m_ctx, -2, kMethodKey);
        duk_put_prop_lstring(m_ctx, -2, methodName.data(), methodName.size());
    }
    duk_put_global_lstring(m_ctx, name.data(), name.size());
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
    pushValue(m_ctx, value);
    duk_put_global_lstring(m_ctx, name.data(), name.size());
}

JSValue JSContext::valueForKey(const std::string& name)
{
    duk_get_global_lstring(m_ctx, name.data(), name.size());
    JSValue value = readValue(m_ctx, -1);
    duk_pop(m_ctx);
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
