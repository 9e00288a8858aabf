// The page renderer: reads, styles, lays out and draws the server pages a web view hands it over
// the socket on descriptor 3 (see PageRenderer), under limits the system keeps.
#include "PageRenderer.h"
#include "internal/web/PageLimits.h"
#include "internal/web/ScriptMessages.h"
#include "layout/WebPageLayout.h"

#include <algorithm>
#include <csignal>
#include <string_view>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer reserves more address space than the renderer may have: under it the
// renderer's memory is bounded by the sanitizer's own watch of its resident size instead.
extern "C" const char* __asan_default_options()
{
    return "hard_rss_limit_mb=512:allocator_may_return_null=1:detect_leaks=0";
}
#endif

namespace {

constexpr rlim_t kProcessorHours = 1;
// The socket to the web view, and the drawing area it reads.
constexpr int kSocket = 3;
constexpr int kDrawingArea = 4;

void limit(int resource, rlim_t value)
{
    const rlimit bound{value, value};
    setrlimit(resource, &bound);
}

// Each page the renderer reads has kRendererProcessorSeconds more of processor time than it has
// used: past it the system ends the renderer. It never gets more than an hour in all.
void limitProcessorTimeForNextPage()
{
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    const rlim_t spent = rlim_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + 1;
    rlimit bound{};
    getrlimit(RLIMIT_CPU, &bound);
    bound.rlim_cur = std::min<rlim_t>(spent + PageLimits::kRendererProcessorSeconds, bound.rlim_max);
    setrlimit(RLIMIT_CPU, &bound);
}

} // namespace

// `--scripts`: the renderer runs a script context's page scripts only (see ScriptRunner), and says
// when it is ready.
int main(int argc, char** argv)
{
    const bool scripts = argc > 1 && std::string_view(argv[1]) == "--scripts";
    // It ends with the application.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return 0;
    limit(RLIMIT_CORE, 0);
    struct stat area {};
    if (fstat(kDrawingArea, &area) != 0 || size_t(area.st_size) != RendererMessage::kDrawingBytes)
        return 1;
    void* drawing = mmap(nullptr, RendererMessage::kDrawingBytes, PROT_READ | PROT_WRITE, MAP_SHARED, kDrawingArea, 0);
    if (drawing == MAP_FAILED)
        return 1;
#if !defined(__SANITIZE_ADDRESS__)
    limit(RLIMIT_AS, PageLimits::kRendererAddressSpace);
#endif
    // The fonts are opened before the first page comes, while the web view fetches it.
    if (!scripts)
        WebPageLayout::prepare();
    limit(RLIMIT_CPU, kProcessorHours * 3600);
    if (scripts && !RendererMessage::send(kSocket, ScriptMessages::readyFrame()))
        return 1;
    const int status = PageRenderer::serve(
        kSocket, {static_cast<unsigned char*>(drawing), RendererMessage::kDrawingBytes}, limitProcessorTimeForNextPage);
    // Nothing held needs releasing: the process ends.
    _exit(status);
}
