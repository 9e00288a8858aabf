#include "ScriptInterrupt.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <ucontext.h>

namespace {

// A signal nothing else in the program uses.
constexpr int kStopSignal = SIGURG;
// How often the watchdog looks at the threads running scripts; one past its time is signalled again
// as often until it is inside the engine's code.
constexpr auto kCheckInterval = std::chrono::milliseconds(1);
// The most processor time one look counts. A thread's clock can jump between two looks by time the
// script did not run: a stolen virtual processor, a page fault stalled on memory compaction, a
// watchdog starved on a busy machine. Counted whole, such a jump would stop a short script; counted
// in slices, only a script seen running over many looks uses up its budget.
constexpr auto kMostCountedPerLook = std::chrono::milliseconds(10);

struct ThreadState {
    sigjmp_buf* run = nullptr; // the innermost run that may be left
    std::atomic<int> leavable{0};
    std::atomic<int> expired{0};
    std::atomic<int64_t> chargedForTesting{0}; // nanoseconds added to the thread's clock
    int timedDepth = 0;
    bool stopped = false;
};

thread_local ThreadState t_state;

std::atomic<uintptr_t> g_engineBegin{0};
std::atomic<uintptr_t> g_engineEnd{0};

uintptr_t programCounter(void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0; // unknown: scripts are never left
#endif
}

void onStopSignal(int, siginfo_t*, void* context)
{
    ThreadState& state = t_state;
    if (!state.expired.load() || !state.leavable.load() || !state.run)
        return;
    const uintptr_t pc = programCounter(context);
    if (pc < g_engineBegin.load() || pc >= g_engineEnd.load())
        return; // in the C library or our own code: the watchdog tries again shortly
    state.leavable.store(0);
    siglongjmp(*state.run, 1);
}

// The processor time a thread has used.
std::chrono::nanoseconds usedTime(clockid_t clock, const ThreadState& state)
{
    timespec now{};
    clock_gettime(clock, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) +
           std::chrono::nanoseconds(state.chargedForTesting.load());
}

// One thread for the whole process, looking at the processor time of the threads running scripts.
// It lives to the end of the process.
class Watchdog {
public:
    static Watchdog& shared()
    {
        static Watchdog* watchdog = new Watchdog();
        return *watchdog;
    }

    void arm(ThreadState* state, std::chrono::nanoseconds budget)
    {
        clockid_t clock{};
        if (pthread_getcpuclockid(pthread_self(), &clock) != 0)
            return;
        std::lock_guard lock(m_mutex);
        state->expired.store(0);
        m_armed[state] = {pthread_self(), clock, budget, usedTime(clock, *state), {}};
        m_wake.notify_one();
    }

    void disarm(ThreadState* state)
    {
        std::lock_guard lock(m_mutex);
        m_armed.erase(state);
        state->expired.store(0);
    }

private:
    struct Armed {
        pthread_t thread;
        clockid_t clock;
        std::chrono::nanoseconds budget;
        std::chrono::nanoseconds lastSeen; // the thread's processor time at the last look
        std::chrono::nanoseconds counted;  // of the budget, in slices of at most kMostCountedPerLook
    };

    Watchdog()
    {
        struct sigaction action {};
        action.sa_sigaction = onStopSignal;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(kStopSignal, &action, nullptr);
        std::thread([this] { watch(); }).detach();
    }

    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            if (m_armed.empty()) {
                m_wake.wait(lock);
                continue;
            }
            for (auto& [state, armed] : m_armed) {
                const auto now = usedTime(armed.clock, *state);
                armed.counted += std::clamp(now - armed.lastSeen, std::chrono::nanoseconds(0),
                                            std::chrono::nanoseconds(kMostCountedPerLook));
                armed.lastSeen = now;
                if (armed.counted < armed.budget)
                    continue;
                state->expired.store(1);
                if (state->leavable.load())
                    pthread_kill(armed.thread, kStopSignal);
            }
            m_wake.wait_for(lock, kCheckInterval);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<ThreadState*, Armed> m_armed;
};

struct CodeRange {
    uintptr_t address;
    uintptr_t begin = 0;
    uintptr_t end = 0;
};

int findSegment(dl_phdr_info* info, size_t, void* data)
{
    auto* range = static_cast<CodeRange*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X))
            continue;
        const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        if (range->address >= begin && range->address < begin + segment.p_memsz) {
            range->begin = begin;
            range->end = begin + segment.p_memsz;
            return 1;
        }
    }
    return 0;
}

} // namespace

void ScriptInterrupt::setEngineCode(const void* engineFunction)
{
    if (g_engineEnd.load() != 0 || !engineFunction)
        return;
    CodeRange range{reinterpret_cast<uintptr_t>(engineFunction)};
    dl_iterate_phdr(findSegment, &range);
    g_engineBegin.store(range.begin);
    g_engineEnd.store(range.end);
}

void ScriptInterrupt::beginTimed(std::chrono::nanoseconds budget)
{
    ThreadState& state = t_state;
    if (state.timedDepth++ == 0) {
        state.stopped = false;
        Watchdog::shared().arm(&state, budget);
    }
}

void ScriptInterrupt::endTimed()
{
    ThreadState& state = t_state;
    if (--state.timedDepth == 0) {
        Watchdog::shared().disarm(&state);
        state.stopped = false;
    }
}

void ScriptInterrupt::chargeForTesting(std::chrono::nanoseconds time)
{
    t_state.chargedForTesting.fetch_add(time.count());
}

bool ScriptInterrupt::stopped()
{
    return t_state.stopped;
}

bool ScriptInterrupt::run(void (*body)(void*), void* argument)
{
    ThreadState& state = t_state;
    sigjmp_buf here;
    sigjmp_buf* const outer = state.run;
    const int outerLeavable = state.leavable.load();
    if (sigsetjmp(here, 1) != 0) {
        state.stopped = true;
        state.run = outer;
        state.leavable.store(outerLeavable);
        return false;
    }
    state.run = &here;
    state.leavable.store(1);
    body(argument);
    state.leavable.store(outerLeavable);
    state.run = outer;
    return true;
}

bool ScriptInterrupt::pauseRuns()
{
    return t_state.leavable.exchange(0) != 0;
}

void ScriptInterrupt::resumeRuns(bool paused)
{
    t_state.leavable.store(paused ? 1 : 0);
}

void ScriptInterrupt::leaveRun()
{
    ThreadState& state = t_state;
    state.leavable.store(0);
    siglongjmp(*state.run, 1);
}
