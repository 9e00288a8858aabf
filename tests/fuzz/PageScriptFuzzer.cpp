// Scripts of web pages run in the page's script context, with an object installed the way the
// application installs its bridge.
#include "JavaScriptCore/JSContext.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto context = JSContext::create();
    context->setExceptionHandler([](JSContext&, const std::string&) {});
    context->evaluateScript(std::string(reinterpret_cast<const char*>(data), size));
    context->exception();
    return 0;
}
