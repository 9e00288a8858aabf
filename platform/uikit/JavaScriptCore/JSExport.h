#pragma once

#include "JSValue.h"

#include <functional>
#include <map>
#include <string>

// An object the application places in a page's script context: it names the methods page
// scripts may call, each a native function taking the call's arguments.
class JSExport {
public:
    using Method = std::function<JSValue(const JSArguments& arguments)>;
    virtual ~JSExport() = default;
    virtual std::map<std::string, Method> exportedMethods() = 0;
};
