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

    // The path of a library of our own that is built and installed in the executable's folder (or
    // in the "bin" folder beside it, where tests and benchmarks run from); the bare name when it is
    // in neither, so that the loader's own search decides.
    static std::string besideExecutable(const std::string& fileName);

    bool load();
    void* symbol(const char* name);
    template <class Function> Function function(const char* name) { return reinterpret_cast<Function>(symbol(name)); }
    // Points `target` at the library's function `name`, or null when it is missing.
    template <class Function> void bind(Function& target, const char* name)
    {
        target = function<Function>(name);
        m_complete = m_complete && target;
    }
    // Whether the library loaded and every function bound so far was found.
    bool complete() { return load() && m_complete; }
    std::string error() const;

private:
    std::string m_soname;
    std::once_flag m_once;
    void* m_handle = nullptr;
    bool m_complete = true;
    mutable std::mutex m_errorMutex;
    std::string m_error;
};

// A table of a library's functions (a struct deriving from this), bound by `bindAll` the first time
// it is asked for. `complete` is false when the library or one of the functions is missing.
struct LazyFunctions {
    bool complete = false;
    std::string error;
};

template <class Table> const Table& lazyFunctions(const char* soname, void (*bindAll)(Table&, LazyLibrary&))
{
    static LazyLibrary library(soname);
    static const Table table = [&] {
        Table bound;
        bindAll(bound, library);
        bound.complete = library.complete();
        if (!bound.complete)
            bound.error = library.error();
        return bound;
    }();
    return table;
}
