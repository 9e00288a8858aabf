#include "LazyLibrary.h"

#include <dlfcn.h>

bool LazyLibrary::load()
{
    std::call_once(m_once, [this] {
        m_handle = ::dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const char* reason = ::dlerror();
            std::lock_guard lock(m_errorMutex);
            m_error = reason ? reason : "cannot load " + m_soname;
        }
    });
    return m_handle != nullptr;
}

void* LazyLibrary::symbol(const char* name)
{
    if (!load())
        return nullptr;
    void* found = ::dlsym(m_handle, name);
    if (!found) {
        std::lock_guard lock(m_errorMutex);
        m_error = m_soname + " has no " + name;
    }
    return found;
}

std::string LazyLibrary::error() const
{
    std::lock_guard lock(m_errorMutex);
    return m_error;
}
