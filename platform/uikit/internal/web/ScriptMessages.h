#pragma once

#include "JSValue.h"
#include "RendererMessage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The page-script messages between a script context (JSContext) and its script renderer, the
// renderer program that runs the page's scripts (RendererMessage frames). Values travel as a type
// (u32: JSValue::Type), then a boolean (u32), a number (f64), a text, or an object's JSON text.
// An outcome (a Completion or an Answer) is whether it threw (u32), then the error's message or the
// value. Either side reads what arrives as outside bytes: a reader answers nullopt for anything
// that does not add up.
namespace ScriptMessages {

// Names of objects, methods and globals; methods of an object; arguments of a call; a value's text
// or JSON; an error's message; how deep an object's JSON may nest (deeper reads as an empty object).
inline constexpr size_t kMaxName = 4096;
inline constexpr uint32_t kMaxMethods = 256;
inline constexpr uint32_t kMaxArguments = 64;
inline constexpr size_t kMaxValueBytes = size_t{8} << 20;
inline constexpr size_t kMaxMessage = size_t{64} << 10;
inline constexpr int kMaxDepth = 128;

struct Call {
    std::string object;
    std::string method;
    std::vector<JSValue> arguments;
};
struct Outcome {
    bool threw = false;
    JSValue value;       // when it did not throw
    std::string message; // when it threw
};
struct Install {
    std::string name;
    std::vector<std::string> methods;
};

void writeValue(RendererMessage::Writer& out, const JSValue& value);
bool readValue(RendererMessage::Reader& in, JSValue& value);

std::string evaluateFrame(std::string_view script);
std::string installFrame(const Install& install);
std::string setGlobalFrame(std::string_view name, const JSValue& value);
std::string getGlobalFrame(std::string_view name);
std::string callFrame(const Call& call);
// Of kind Completion or Answer.
std::string outcomeFrame(RendererMessage::Kind kind, const Outcome& outcome);
std::string readyFrame();

// Readers of bodies (kind first) of their kind.
std::optional<Call> readCall(std::string_view body);
std::optional<Outcome> readOutcome(std::string_view body, RendererMessage::Kind kind);
std::optional<Install> readInstall(std::string_view body);

} // namespace ScriptMessages
