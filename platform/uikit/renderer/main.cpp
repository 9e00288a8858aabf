// The page renderer: reads, styles, lays out and draws the server pages a web view hands it over
// the socket on descriptor 3 (see PageRenderer), under limits the system keeps.
#include "PageRenderer.h"
#include "RendererConfinement.h"
#include "RendererStarter.h"
#include "internal/web/PageLimits.h"
#include "internal/web/RendererLaunch.h"
#include "internal/web/RendererMessage.h"
#include "layout/WebPageLayout.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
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
// The socket to the web view (or, for the starter, to the application), and the drawing area it reads.
constexpr int kSocket = RendererLaunch::kRendererSocket;
constexpr int kDrawingArea = RendererLaunch::kRendererDrawingArea;

constexpr const char* kUsage =
    "travonix-renderer: reads, lays out and draws the web pages, PDF documents and page scripts of the\n"
    "Travonix application, each in a process of its own that the system confines.\n"
    "\n"
    "The application starts it, with the socket it talks over on descriptor 3 and the shared drawing\n"
    "area on descriptor 4; it is not run by hand.\n"
    "\n"
    "Usage: travonix-renderer [--scripts | --starter]\n"
    "  --scripts   run a script context's page scripts only\n"
    "  --starter   prepare once, then fork each renderer the application asks for on descriptor 3\n"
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

// The fonts and decoders are opened before the first page comes, while the web view fetches it.
void prepareForPages()
{
    WebPageLayout::prepare();
    loadPictureDecoders();
}

#if defined(TRAVONIX_ADDRESS_SANITIZER)
// The sanitizer's own watch of the resident size runs on a thread a forked renderer does not have:
// a renderer past the bound ends, as under the sanitizer's watch.
void watchResidentSize()
{
    const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0)
        return;
    std::thread([statm] {
        const size_t pageBytes = size_t(sysconf(_SC_PAGESIZE));
        for (;;) {
            char text[128] = {};
            long pages = 0;
            long resident = 0;
            if (pread(statm, text, sizeof text - 1, 0) > 0 && std::sscanf(text, "%ld %ld", &pages, &resident) == 2 &&
                size_t(resident) * pageBytes > PageLimits::kRendererAddressSpace) {
                std::fputs("travonix-renderer: past its memory bound\n", stderr);
                _exit(1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }).detach();
}
#endif

// A renderer's work from its descriptors on: limits, confinement, then its messages. `forked` when
// it was forked from the starter, which prepared it.
int render(bool scripts, bool forked)
{
    struct stat area {};
    if (fstat(kDrawingArea, &area) != 0 || size_t(area.st_size) != RendererMessage::kDrawingBytes)
        return 1;
    void* drawing = mmap(nullptr, RendererMessage::kDrawingBytes, PROT_READ | PROT_WRITE, MAP_SHARED, kDrawingArea, 0);
    if (drawing == MAP_FAILED)
        return 1;
#if !defined(TRAVONIX_ADDRESS_SANITIZER)
    limit(RLIMIT_AS, PageLimits::kRendererAddressSpace);
#else
    if (forked)
        watchResidentSize();
#endif
    limit(RLIMIT_CPU, kProcessorHours * 3600);
    limitProcessorTimeForNextPage();
    if (!scripts && !forked)
        prepareForPages();
    if (!RendererConfinement::confine(!scripts))
        return 1;
    if (scripts && !RendererMessage::send(kSocket, ScriptMessages::readyFrame()))
        return 1;
    return PageRenderer::serve(kSocket, {static_cast<unsigned char*>(drawing), RendererMessage::kDrawingBytes},
                               limitProcessorTimeForNextPage);
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing of the application's is held but the socket and the drawing area.
    RendererConfinement::closeDescriptorsAbove(kDrawingArea);
    bool scripts = false;
    bool starter = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option(argv[i]);
        if (option == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option == "--scripts")
            scripts = true;
        else if (option == "--starter")
            starter = true;
        else {
            std::fprintf(stderr, "travonix-renderer: unknown option %s (see --help)\n", argv[i]);
            return 2;
        }
    }
    // It ends with the application.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return 0;
    if (chdir("/") != 0)
        return 1;
    limit(RLIMIT_CORE, 0);
    if (starter) {
        // Only the control socket is held: no drawing area.
        RendererConfinement::closeDescriptorsAbove(kSocket);
        prepareForPages();
        // A page of text laid out and drawn once: the faces and glyphs it loads are then shared by
        // every renderer forked after, which would each load them again for its first page.
        PageRenderer::renderOnce("<p>出行保障 Travel <b>保险条款 ¥128.00</b></p><h3>投保须知</h3><small>第1条</small>",
                                 "about:blank");
        return RendererStarter::serve(kSocket, [](bool forkedScripts) { return render(forkedScripts, true); });
    }
    // Nothing held needs releasing: the process ends.
    _exit(render(scripts, false));
}
