#include "RendererConfinement.h"

#include <cerrno>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// The system calls a renderer makes once started, its sanitizers' included: memory, time, signals,
// its own limits, threads' bookkeeping, reading and writing descriptors it holds, and pipes (the
// undefined-behaviour sanitizer writes memory to one to see whether it can be read).
// clang-format off
constexpr const char* kAllowed[] = {
    "read", "write", "readv", "writev", "pread64", "close", "lseek", "fcntl", "fstat", "newfstatat", "stat",
    "lstat", "statx", "access", "faccessat", "faccessat2", "getdents64", "poll", "ppoll", "select", "pselect6",
    "sendto", "recvfrom", "sendmsg", "recvmsg", "pipe", "pipe2", "brk", "munmap", "mremap", "madvise", "futex",
    "getpid", "gettid", "getppid", "clock_gettime", "clock_getres", "gettimeofday", "time", "nanosleep",
    "clock_nanosleep", "getrusage", "getrlimit", "rt_sigaction", "rt_sigprocmask", "rt_sigreturn", "sigaltstack",
    "restart_syscall", "exit", "exit_group", "sched_yield", "sched_getaffinity", "getrandom", "set_robust_list",
    "rseq", "set_tid_address"};
// clang-format on

// Every kind of access to files Landlock tells apart in the given version of it.
uint64_t landlockAccesses(int version)
{
    uint64_t accesses = (uint64_t{1} << 13) - 1; // executing up to making symbolic links
    if (version >= 2)
        accesses |= uint64_t{1} << 13; // linking or renaming across folders
    if (version >= 3)
        accesses |= uint64_t{1} << 14; // truncating
    if (version >= 5)
        accesses |= uint64_t{1} << 15; // device controls
    return accesses;
}

scmp_arg_cmp argument(unsigned index, scmp_compare compare, scmp_datum_t value, scmp_datum_t expected = 0)
{
    return scmp_arg_cmp{index, compare, value, expected};
}

void collect(FcStrList* list, std::vector<std::string>& into)
{
    if (!list)
        return;
    while (const FcChar8* folder = FcStrListNext(list))
        into.emplace_back(reinterpret_cast<const char*>(folder));
    FcStrListDone(list);
}

// The folders a renderer may still read from: its fonts and their caches, when it uses fonts.
std::vector<std::string> readableFolders(bool fonts)
{
    std::vector<std::string> folders;
    if (!fonts)
        return folders;
    FcConfig* config = FcConfigGetCurrent();
    collect(FcConfigGetFontDirs(config), folders);
    collect(FcConfigGetCacheDirs(config), folders);
    return folders;
}

// From here on, the process reads only under the font folders (and, under the address sanitizer,
// its own resident size, which the sanitizer watches) and changes no file. False where the
// system has no Landlock.
bool confinePaths(bool fonts)
{
    const int version = int(syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION));
    if (version < 1)
        return false;
    landlock_ruleset_attr ruleset{};
    ruleset.handled_access_fs = landlockAccesses(version);
    const int rules = int(syscall(SYS_landlock_create_ruleset, &ruleset, sizeof ruleset, 0));
    if (rules < 0)
        return false;
    const auto allow = [rules](const char* path, uint64_t accesses) {
        const int fd = open(path, O_PATH | O_CLOEXEC);
        if (fd < 0)
            return -1;
        landlock_path_beneath_attr beneath{accesses, fd};
        syscall(SYS_landlock_add_rule, rules, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0);
        return fd;
    };
    for (const std::string& folder : readableFolders(fonts))
        close(allow(folder.c_str(), LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR));
#if defined(TRAVONIX_ADDRESS_SANITIZER)
    // Held open, so that the file stays the one the rule names (the process's folder under /proc
    // is made afresh once nothing holds it).
    allow("/proc/self/statm", LANDLOCK_ACCESS_FS_READ_FILE);
#endif
    const bool confined = syscall(SYS_landlock_restrict_self, rules, 0) == 0;
    close(rules);
    return confined;
}

bool filterSystemCalls(bool pathsConfined)
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!filter)
        return false;
    // Every thread of the process is filtered, a sanitizer's own included.
    bool built = seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1) == 0;
    const auto add = [&](int call, std::initializer_list<scmp_arg_cmp> conditions = {}) {
        if (call >= 0)
            built = seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, call, unsigned(conditions.size()),
                                           conditions.begin()) == 0 &&
                    built;
    };
    for (const char* name : kAllowed)
        add(seccomp_syscall_resolve_name(name));
    const scmp_datum_t self = scmp_datum_t(getpid());
    // Memory that is never executable.
    add(SCMP_SYS(mmap), {argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC)});
    add(SCMP_SYS(mprotect), {argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC)});
    // Its own limits (the processor time each page is given), and signals to itself (an abort).
    add(SCMP_SYS(prlimit64), {argument(0, SCMP_CMP_EQ, 0)});
    add(SCMP_SYS(tgkill), {argument(0, SCMP_CMP_EQ, self)});
    // Threads, but no process; the newer call hides its flags, so the C library falls back.
    add(SCMP_SYS(clone), {argument(0, SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD)});
    built = seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0 && built;
    // Files are opened for reading only, and only where the paths are confined.
    if (pathsConfined) {
        const scmp_datum_t writing = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND | (O_TMPFILE & ~O_DIRECTORY);
        add(SCMP_SYS(openat), {argument(2, SCMP_CMP_MASKED_EQ, writing)});
        add(SCMP_SYS(open), {argument(1, SCMP_CMP_MASKED_EQ, writing)});
    }
    const bool loaded = built && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return loaded;
}

} // namespace

void RendererConfinement::closeDescriptorsAbove(int lastKept)
{
    syscall(SYS_close_range, unsigned(lastKept + 1), ~0U, 0);
}

bool RendererConfinement::confine(bool fonts)
{
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    return filterSystemCalls(confinePaths(fonts));
}
