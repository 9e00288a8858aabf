/*
 * Demangles a type's name on the first request, cuts its namespaces and keeps the text in a map
 * guarded by one mutex, so that later requests get the same pointer back.
 */
#include "TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

namespace {

// Drops namespaces (and "(anonymous namespace)") in front of the class name, outside template arguments.
std::string unqualified(const std::string& name)
{
    // In "a::B<c::D>" the depth is 1 inside the brackets, so start stays at B and the result is
    // "B<c::D>".
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<' || name[i] == '(')
            ++depth;
        else if (name[i] == '>' || name[i] == ')')
            --depth;
        else if (depth == 0 && name.compare(i, 2, "::") == 0)
            start = i + 2;
    }
    return name.substr(start);
}

} // namespace

const char* typeNameOf(const std::type_info& type)
{
    static std::mutex mutex;
    // Entries are never erased or rewritten, so the pointer from c_str() stays valid after the
    // lock is released.
    static std::map<std::type_index, std::unique_ptr<std::string>> names;
    std::lock_guard lock(mutex);
    auto& name = names[std::type_index(type)];
    if (!name) {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
        name = std::make_unique<std::string>(unqualified(status == 0 && demangled ? demangled.get() : type.name()));
    }
    return name->c_str();
}
