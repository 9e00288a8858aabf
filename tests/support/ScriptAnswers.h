#pragma once

#include "JSContext.h"
#include "NSRunLoop.h"
#include "PageAnswers.h"
#include "UIWebView.h"

#include <memory>
#include <optional>
#include <string>

// What a page's scripts answer later, waited for by turning the main loop (at most `limit`
// seconds): a script context answers through the run loop, never while the main thread waits.
namespace ScriptAnswers {

inline constexpr double kPatience = 60;

// A script's value as the web view answers it ("" when none came in time).
inline std::string evaluate(const std::shared_ptr<UIWebView>& web, const std::string& script, double limit = kPatience)
{
    auto answer = std::make_shared<std::optional<std::string>>();
    web->stringByEvaluatingJavaScriptFromString(script, [answer](const std::string& value) { *answer = value; });
    NSRunLoop::mainRunLoop().runUntil([&] { return answer->has_value(); }, limit);
    return answer->value_or(std::string());
}

// A script's completion value (undefined when none came in time).
inline JSValue evaluate(const std::shared_ptr<JSContext>& context, const std::string& script, double limit = kPatience)
{
    auto answer = std::make_shared<std::optional<JSValue>>();
    context->evaluateScript(script, [answer](const JSValue& value) { *answer = value; });
    NSRunLoop::mainRunLoop().runUntil([&] { return answer->has_value(); }, limit);
    return answer->value_or(JSValue());
}

// Once everything asked of the context so far is answered.
inline bool settle(const std::shared_ptr<JSContext>& context, double limit = kPatience)
{
    auto settled = std::make_shared<bool>(false);
    context->whenSettled([settled] { *settled = true; });
    return NSRunLoop::mainRunLoop().runUntil([&] { return *settled; }, limit);
}

// Once what a tap on the page set going is done: what it reaches asked of the page, the page's
// click handlers run, and the link it follows, if any, asked of the page and followed.
inline bool tapHandled(const std::shared_ptr<UIWebView>& web, double limit = kPatience)
{
    return PageAnswers::settle(web->page(), limit) && settle(web->javaScriptContext(), limit) &&
           PageAnswers::settle(web->page(), limit) && settle(web->javaScriptContext(), limit);
}

} // namespace ScriptAnswers
