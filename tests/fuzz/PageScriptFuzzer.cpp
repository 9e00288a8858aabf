// Scripts of web pages run in the page's script context, with an object installed the way the
// application installs its bridge, within the context's time.
#include "JavaScriptCore/JSContext.h"

#include <cstdint>
#include <string>

namespace {

class Bridge : public JSExport {
public:
    std::map<std::string, Method> exportedMethods() override
    {
        return {{"FromJs", [](const JSArguments& arguments) { return arguments[0]; }}};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto context = JSContext::create();
    context->setExceptionHandler([](JSContext&, const std::string&) {});
    context->setObject(std::make_shared<Bridge>(), "AndroidView");
    context->evaluateScript(std::string(reinterpret_cast<const char*>(data), size));
    context->exception();
    context->evaluateScript("AndroidView.FromJs(1)");
    return 0;
}
