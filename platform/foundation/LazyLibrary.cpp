/*
 * Loads a shared library on first need and looks up its symbols by name; the load is tried once,
 * and its outcome, good or bad, stands for all later calls.
 */
#include "LazyLibrary.h"

#include <dlfcn.h>

#include <filesystem>

std::string LazyLibrary::besideExecutable(const std::string& fileName)
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return fileName;
    const auto folder = executable.parent_path();
    // For an executable in /opt/app/lib this tries that folder, then /opt/app/bin; failing both,
    // the bare name is returned.
    for (const auto& candidate : {folder / fileName, folder.parent_path() / "bin" / fileName})
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.string();
    return fileName;
}

bool LazyLibrary::load()
{
    std::call_once(m_once, [this] {
        // RTLD_NOW makes an unresolved function fail the load here, not at its first call.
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
