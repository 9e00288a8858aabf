/*
 * Turns script values, calls, their outcomes and installed objects into renderer frames and back.
 * The frame functions write fields with Writer in a fixed order, and the read functions take the
 * same order from a body with Reader, so the two sides of a message must change together. Values
 * travel as a type number followed by that type's payload, through writeValue and readValue. The
 * functions that read a whole body check its kind, its bounds and that nothing is left over, and
 * answer nullopt otherwise.
 */
#include "ScriptMessages.h"

using RendererMessage::Kind;
using RendererMessage::Reader;
using RendererMessage::Writer;

namespace ScriptMessages {

namespace {

// An object's JSON as sent: anything that does not parse, or nests past kMaxDepth, reads as an
// empty object, as the script engine's own unreadable values do.
nlohmann::json parsedObject(std::string_view text)
{
    bool tooDeep = false;
    const nlohmann::json::parser_callback_t depthCheck = [&tooDeep](int depth, nlohmann::json::parse_event_t,
                                                                    nlohmann::json&) {
        // Returning false makes the parser drop the value at hand, and the parse can still succeed
        // with that part gone, so tooDeep is kept and checked after it.
        if (depth > kMaxDepth)
            tooDeep = true;
        return !tooDeep;
    };
    auto parsed = nlohmann::json::parse(text.begin(), text.end(), depthCheck, false);
    // Text such as 5 parses but is neither object nor array, so it reads as {} too, while [1,2] is
    // kept.
    if (tooDeep || parsed.is_discarded() || !(parsed.is_object() || parsed.is_array()))
        return nlohmann::json::object();
    return parsed;
}

} // namespace

void writeValue(Writer& out, const JSValue& value)
{
    out.u32(uint32_t(value.type()));
    switch (value.type()) {
    case JSValue::Type::Undefined:
    case JSValue::Type::Null:
        break;
    case JSValue::Type::Boolean:
        out.u32(value.toBool() ? 1 : 0);
        break;
    case JSValue::Type::Number:
        out.f64(value.toNumber());
        break;
    case JSValue::Type::String:
        out.text(value.toString());
        break;
    case JSValue::Type::Object:
        // The replace handler puts U+FFFD for bytes that are not UTF-8; the default one would
        // throw from dump().
        out.text(value.toJSON().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        break;
    }
}

// `value` is assigned only on success. On false the body is malformed, and readCall and
// readOutcome drop the whole message.
bool readValue(Reader& in, JSValue& value)
{
    uint32_t type = 0;
    if (!in.u32(type))
        return false;
    switch (JSValue::Type(type)) {
    case JSValue::Type::Undefined:
        value = JSValue::undefined();
        return true;
    case JSValue::Type::Null:
        value = JSValue::null();
        return true;
    case JSValue::Type::Boolean: {
        uint32_t flag = 0;
        if (!in.u32(flag) || flag > 1)
            return false;
        value = JSValue::boolean(flag == 1);
        return true;
    }
    case JSValue::Type::Number: {
        double number = 0;
        if (!in.f64(number))
            return false;
        value = JSValue::number(number);
        return true;
    }
    case JSValue::Type::String: {
        std::string text;
        if (!in.text(text, kMaxValueBytes))
            return false;
        value = JSValue::string(std::move(text));
        return true;
    }
    case JSValue::Type::Object: {
        std::string_view json;
        if (!in.view(json, kMaxValueBytes))
            return false;
        // Unreadable JSON does not fail the message: the value becomes an empty object and reading
        // goes on with the next field.
        value = JSValue::object(parsedObject(json));
        return true;
    }
    }
    // A type number that matches no case ends here.
    return false;
}

std::string evaluateFrame(std::string_view script)
{
    return Writer(Kind::Evaluate).text(script).frame();
}

std::string installFrame(const Install& install)
{
    Writer out(Kind::Install);
    out.text(install.name).u32(uint32_t(install.methods.size()));
    for (const std::string& method : install.methods)
        out.text(method);
    return out.frame();
}

std::string setGlobalFrame(std::string_view name, const JSValue& value)
{
    Writer out(Kind::SetGlobal);
    out.text(name);
    writeValue(out, value);
    return out.frame();
}

std::string getGlobalFrame(std::string_view name)
{
    return Writer(Kind::GetGlobal).text(name).frame();
}

std::string callFrame(const Call& call)
{
    Writer out(Kind::Call);
    out.text(call.object).text(call.method).u32(uint32_t(call.arguments.size()));
    for (const JSValue& argument : call.arguments)
        writeValue(out, argument);
    return out.frame();
}

std::string outcomeFrame(Kind kind, const Outcome& outcome)
{
    Writer out(kind);
    out.u32(outcome.threw ? 1 : 0);
    // Cut to the bound that readOutcome sets for the message, so that a long error text is still
    // accepted there.
    if (outcome.threw)
        out.text(std::string_view(outcome.message).substr(0, kMaxMessage));
    else
        writeValue(out, outcome.value);
    return out.frame();
}

std::string readyFrame()
{
    return Writer(Kind::Ready).frame();
}

std::optional<Call> readCall(std::string_view body)
{
    Reader in(body);
    Call call;
    uint32_t count = 0;
    if (in.kind() != Kind::Call || !in.text(call.object, kMaxName) || !in.text(call.method, kMaxName) ||
        !in.u32(count) || count > kMaxArguments)
        return std::nullopt;
    // Resized only after the count passed kMaxArguments, so that a wild number in the body cannot
    // ask for a huge allocation.
    call.arguments.resize(count);
    for (JSValue& argument : call.arguments) {
        if (!readValue(in, argument))
            return std::nullopt;
    }
    if (!in.complete())
        return std::nullopt;
    return call;
}

std::optional<Outcome> readOutcome(std::string_view body, Kind kind)
{
    Reader in(body);
    Outcome outcome;
    uint32_t threw = 0;
    if (in.kind() != kind || !in.u32(threw) || threw > 1)
        return std::nullopt;
    outcome.threw = threw == 1;
    // One field follows the flag: the message when the call threw, else the value. After a throw
    // outcome.value keeps its default.
    if (outcome.threw ? !in.text(outcome.message, kMaxMessage) : !readValue(in, outcome.value))
        return std::nullopt;
    if (!in.complete())
        return std::nullopt;
    return outcome;
}

std::optional<Install> readInstall(std::string_view body)
{
    Reader in(body);
    Install install;
    uint32_t count = 0;
    if (in.kind() != Kind::Install || !in.text(install.name, kMaxName) || !in.u32(count) || count > kMaxMethods)
        return std::nullopt;
    install.methods.resize(count);
    for (std::string& method : install.methods) {
        if (!in.text(method, kMaxName))
            return std::nullopt;
    }
    if (!in.complete())
        return std::nullopt;
    return install;
}

} // namespace ScriptMessages
