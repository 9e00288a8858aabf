#include "LayoutBudget.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

double deadline = std::numeric_limits<double>::infinity();
size_t checks = 0;
// The clock is read once every this many checks: a check costs about nothing.
constexpr size_t kChecksPerReading = 256;

} // namespace

LayoutBudget::Step::Step(double seconds) : m_start(now())
{
    deadline = m_start + seconds;
    checks = 0;
}

LayoutBudget::Step::Step(double seconds, double& account) : Step(std::min(seconds, account))
{
    m_account = &account;
}

LayoutBudget::Step::~Step()
{
    deadline = std::numeric_limits<double>::infinity();
    if (m_account)
        *m_account -= now() - m_start;
}

void LayoutBudget::check()
{
    if (++checks % kChecksPerReading == 0 && now() > deadline) {
        // Past the time: what is left of the step is stopped at once.
        checks = kChecksPerReading - 1;
        throw Exceeded{};
    }
}

double LayoutBudget::now()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
