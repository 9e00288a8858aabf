#pragma once

#include <mutex>
#include <string>

// A shared library that the program loads when it first needs it instead of at start, so that a
// run which never shows a window or a document does not pay for loading them. `function` answers
// one of its functions, or null when the library or the function is missing (with the reason in
// error()).
class LazyLibrary {
public:
    explicit LazyLibrary(std::string soname) : m_soname(std::move(soname)) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;
    // Kept loaded for the rest of the run: its functions may be held anywhere.
    ~LazyLibrary() = default;

    bool load();
    void* symbol(const char* name);
    template <class Function> Function function(const char* name) { return reinterpret_cast<Function>(symbol(name)); }
    std::string error() const;

private:
    std::string m_soname;
    std::once_flag m_once;
    void* m_handle = nullptr;
    mutable std::mutex m_errorMutex;
    std::string m_error;
};
