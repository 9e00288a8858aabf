// The page renderer: reads, styles, lays out and draws the server pages a web view hands it over
// the socket on descriptor 3 (see PageRenderer), under limits the system keeps.
#include "PageRenderer.h"
#include "RendererConfinement.h"
#include "internal/web/PageLimits.h"
#include "internal/web/RendererMessage.h"
#include "layout/WebPageLayout.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(TRAVONIX_ADDRESS_SANITIZER)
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

constexpr const char* kUsage =
    "travonix-renderer: reads, lays out and draws the web pages, PDF documents and page scripts of the\n"
    "Travonix application, each in a process of its own that the system confines.\n"
    "\n"
    "The application starts it, with the socket it talks over on descriptor 3 and the shared drawing\n"
    "area on descriptor 4; it is not run by hand.\n"
    "\n"
    "Usage: travonix-renderer [--scripts]\n"
    "  --scripts   run a script context's page scripts only\n"
    "  --help      print this and exit\n";

void limit(int resource, rlim_t value)
{
    const rlimit bound{value, value};
    setrlimit(resource, &bound);
}

// Each page, PDF step and script the renderer is given has kRendererProcessorSeconds more of
// processor time than it has used: past it the system ends the renderer. It never gets more than
// an hour in all.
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

// The picture decoders that are modules of their own are loaded before the renderer is confined.
void loadPictureDecoders()
{
    for (const char* format : {"png", "jpeg", "gif"}) {
        if (GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(format, nullptr)) {
            gdk_pixbuf_loader_close(loader, nullptr);
            g_object_unref(loader);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing of the application's is held but the socket and the drawing area.
    RendererConfinement::closeDescriptorsAbove(kDrawingArea);
    bool scripts = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option(argv[i]);
        if (option == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option != "--scripts") {
            std::fprintf(stderr, "travonix-renderer: unknown option %s (see --help)\n", argv[i]);
            return 2;
        }
        scripts = true;
    }
    // It ends with the application.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return 0;
    if (chdir("/") != 0)
        return 1;
    limit(RLIMIT_CORE, 0);
    struct stat area {};
    if (fstat(kDrawingArea, &area) != 0 || size_t(area.st_size) != RendererMessage::kDrawingBytes)
        return 1;
    void* drawing = mmap(nullptr, RendererMessage::kDrawingBytes, PROT_READ | PROT_WRITE, MAP_SHARED, kDrawingArea, 0);
    if (drawing == MAP_FAILED)
        return 1;
#if !defined(TRAVONIX_ADDRESS_SANITIZER)
    limit(RLIMIT_AS, PageLimits::kRendererAddressSpace);
#endif
    limit(RLIMIT_CPU, kProcessorHours * 3600);
    limitProcessorTimeForNextPage();
    // The fonts and decoders are opened before the first page comes, while the web view fetches it.
    if (!scripts) {
        WebPageLayout::prepare();
        loadPictureDecoders();
    }
    if (!RendererConfinement::confine(!scripts))
        return 1;
    if (scripts && !RendererMessage::send(kSocket, ScriptMessages::readyFrame()))
        return 1;
    const int status = PageRenderer::serve(
        kSocket, {static_cast<unsigned char*>(drawing), RendererMessage::kDrawingBytes}, limitProcessorTimeForNextPage);
    // Nothing held needs releasing: the process ends.
    _exit(status);
}
