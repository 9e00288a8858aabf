/*
 * Checks from outside and from inside that renderer processes are cut off from the machine. From
 * outside, unconfined reads a live renderer's /proc entries and returns a text of whatever is
 * missing, so an empty string means a pass; the fixture polls it for page, script and PDF
 * renderers. From inside, tryConfined forks a child, confines it, runs a table of attempts there
 * and sends the outcome back through a pipe, where the bare word "alive" is the pass. The last
 * test runs the renderer program itself and looks at its exit status and output.
 */
#include "FileText.h"
#include "PageBudgets.h"
#include "PlatformTest.h"
#include "PolicyPDF.h"
#include "ProgramOutput.h"
#include "ScriptAnswers.h"
#include "SpareRenderer.h"

#include "JSContext.h"
#include "NSFileManager.h"
#include "PDFDocument.h"
#include "RendererConfinement.h"
#include "UIWebView.h"
#include "internal/web/RendererProcess.h"
#include "internal/web/WebPage.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string linkTarget(const std::string& path)
{
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    // readlink adds no terminating zero, so the length it returns must bound the string. A closed
    // descriptor or an ended process gives an empty string.
    return length < 0 ? std::string() : std::string(target, size_t(length));
}

// The value of a "Name:\tvalue" line of /proc/PID/status.
std::string statusField(const std::string& status, const std::string& name)
{
    // The leading newline and the colon pin the whole name: "Seccomp" does not match a
    // "Seccomp_filters:" line.
    const size_t at = status.find("\n" + name + ":");
    if (at == std::string::npos)
        return "?";
    // The 2 steps over the newline and the colon. For "\nSeccomp:\t2\n" the search starts at + 9,
    // on the tab, and yields "2".
    const size_t start = status.find_first_not_of(" \t", at + name.size() + 2);
    return status.substr(start, status.find('\n', start) - start);
}

// The soft processor limit of /proc/PID/limits, in seconds (-1 when unlimited or not found).
long processorLimit(const std::string& limits)
{
    const size_t at = limits.find("Max cpu time");
    if (at == std::string::npos)
        return -1;
    std::istringstream fields(limits.substr(at + std::strlen("Max cpu time")));
    std::string soft;
    // The soft limit is the first column after the label and the hard limit the second, so one
    // extraction is enough.
    fields >> soft;
    return soft == "unlimited" ? -1 : std::atol(soft.c_str());
}

// What a renderer's process shows in /proc of the confinement it should be under: empty when it is
// under all of it.
std::string unconfined(pid_t pid)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string status = fileText(proc + "/status");
    if (status.empty())
        return "no process " + std::to_string(pid);
    std::string found;
    if (statusField(status, "NoNewPrivs") != "1")
        found += " NoNewPrivs " + statusField(status, "NoNewPrivs") + ";";
    // Mode 2 is a seccomp filter; 0 is none and 1 the strict mode, and both are reported.
    if (statusField(status, "Seccomp") != "2")
        found += " Seccomp " + statusField(status, "Seccomp") + ";";
    const long seconds = processorLimit(fileText(proc + "/limits"));
    // An unlimited or missing limit arrives as -1 and is caught by the first half; 60 itself still
    // passes.
    if (seconds < 0 || seconds > 60)
        found += " processor limit " + std::to_string(seconds) + " s;";
    const std::string home = NSFileManager::homeDirectory();
    int sockets = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        const std::string target = linkTarget(proc + "/fd/" + std::to_string(fd));
        // A closed number gives an empty target and adds nothing, so gaps between descriptors do
        // no harm.
        sockets += target.starts_with("socket:");
        if (target.starts_with(home))
            found += " holds " + target + ";";
    }
    // Exactly one is expected: a renderer with none is reported just as one with two.
    if (sockets != 1)
        found += " " + std::to_string(sockets) + " sockets;";
    const std::string environment = fileText(proc + "/environ");
    // Entries of environ are separated by zero bytes, so the variable is either first or follows
    // one. Searching without that byte would also match a longer name with this ending. The byte
    // is built by count because a literal starting with it would convert to an empty string.
    if (environment.starts_with("TRAVONIX_HOME=") ||
        environment.find(std::string(1, '\0') + "TRAVONIX_HOME=") != std::string::npos)
        found += " TRAVONIX_HOME in its environment;";
    if (linkTarget(proc + "/cwd") != "/")
        found += " working folder " + linkTarget(proc + "/cwd") + ";";
    return found;
}

class RendererConfinementTest : public PlatformTest {
protected:
    PageBudgetsPastAnyLoad budgets;
    ScriptBudgetsPastAnyLoad scriptBudgets;

    // Waits until the renderer is under its confinement (it confines itself once started), then
    // checks it.
    void expectConfined(pid_t pid)
    {
        ASSERT_GT(pid, 0);
        // The result of the wait is left unused: after a timeout the next line fails and prints
        // what is still missing.
        waitFor([&] { return unconfined(pid).empty(); });
        EXPECT_EQ(unconfined(pid), "") << "renderer " << pid;
    }
};

TEST_F(RendererConfinementTest, PageScriptAndPDFRenderersRunConfinedBySystem)
{
    auto web = UIWebView::create(CGRectMake(0, 0, 375, 603));
    web->loadHTMLString("<title>保单</title><p>出行保障</p>");
    ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }));
    ASSERT_NE(web->page(), nullptr);
    EXPECT_EQ(web->pageText(), "出行保障");
    expectConfined(web->page()->rendererPid());

    auto context = JSContext::create();
    EXPECT_EQ(ScriptAnswers::evaluate(context, "6 * 7").toNumber(), 42);
    expectConfined(context->rendererPid());

    // A PDF document takes the idle page renderer: the one seen here.
    auto spare = takeSpareRenderer();
    ASSERT_TRUE(spare);
    // The pid is kept before the renderer is moved away, as spare is null afterwards.
    const pid_t pdfRenderer = spare->pid();
    RendererProcess::giveBack(std::move(spare));
    const std::string path = NSFileManager::temporaryDirectory() + "/confined.pdf";
    writePolicyPDF(path);
    web->setScalesPageToFit(true);
    NSURLRequest request;
    request.url = "file://" + path;
    web->loadRequest(request);
    ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }));
    ASSERT_NE(web->pdfDocument(), nullptr);
    EXPECT_EQ(web->pdfDocument()->pageCount(), 1);
    auto next = takeSpareRenderer();
    ASSERT_TRUE(next);
    // Had the PDF been opened elsewhere, the renderer given back could still be idle and be taken
    // again here.
    EXPECT_NE(next->pid(), pdfRenderer) << "the PDF took the idle renderer";
    // An ended process is reported too, so this also requires the PDF's renderer to be still
    // running.
    expectConfined(pdfRenderer);
}

// What a confined process may still do, tried in a child so that the test's own process stays free.
struct Attempt {
    const char* what;
    std::function<int()> act; // 0 when done, else the error
    bool allowed;
};

// Returns "alive" alone when each attempt went as its allowed flag says; anything else stands
// before that word.
std::string tryConfined(const std::vector<Attempt>& attempts)
{
    int report[2];
    if (pipe(report) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        std::string out;
        if (!RendererConfinement::confine(true))
            out = "not confined";
        for (const Attempt& attempt : attempts) {
            const int error = attempt.act();
            // With allowed false and error 0 the report gains "write a file: done; ". With allowed
            // true and EACCES it gains "read a font: refused (EACCES); ".
            if ((error == 0) != attempt.allowed)
                out += std::string(attempt.what) +
                       (error ? ": refused (" + std::string(strerrorname_np(error)) + ")" : ": done") + "; ";
            else if (error && error != EPERM && error != EACCES)
                out += std::string(attempt.what) + ": " + strerrorname_np(error) + "; ";
        }
        // Added last and written in one go: a child killed during an attempt sends nothing, and
        // the comparison fails.
        out += "alive";
        const ssize_t written = write(report[1], out.data(), out.size());
        // _exit leaves without running the exit handlers or flushing the stream buffers copied
        // from the test's process.
        _exit(written == ssize_t(out.size()) ? 0 : 1);
    }
    // The parent's own write end must be closed first, or the read loop would never meet the end
    // of the pipe.
    close(report[1]);
    std::string out;
    char buffer[512];
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(got));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return out;
}

int opened(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    close(fd);
    return 0;
}

// A face of the configured fonts, for a font the renderer opens only once confined.
std::string fontFile()
{
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    std::string file;
    FcChar8* name = nullptr;
    // The name belongs to the font set, so it is copied into file before the set is destroyed.
    if (fonts && fonts->nfont > 0 && FcPatternGetString(fonts->fonts[0], FC_FILE, 0, &name) == FcResultMatch)
        file = reinterpret_cast<const char*>(name);
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return file;
}

TEST(RendererConfinementFunctionTest, AConfinedProcessOpensNoFileButItsFontsAndStartsNothing)
{
    const std::string home = NSFileManager::homeDirectory() + "/kept.txt";
    // The temporary stream closes at the end of this statement, so the file exists with its text
    // before the child tries to read it.
    std::ofstream(home) << "the application's own";
    const std::string font = fontFile();
    ASSERT_FALSE(font.empty());
    // Where the system confines paths (Landlock), a face not opened yet is still read.
    const bool pathsConfined = syscall(SYS_landlock_create_ruleset, nullptr, 0, 1 /* version */) >= 1;
    const std::vector<Attempt> attempts = {
        {"read a file of the application's home", [&] { return opened(home, O_RDONLY); }, false},
        {"read a system file", [] { return opened("/etc/passwd", O_RDONLY); }, false},
        {"write a file", [] { return opened(NSFileManager::temporaryDirectory() + "/new.txt", O_WRONLY | O_CREAT); },
         false},
        {"write a font", [&] { return opened(font, O_WRONLY); }, false},
        {"read a font", [&] { return opened(font, O_RDONLY); }, pathsConfined},
        {"make a socket",
         [] {
             const int fd = socket(AF_INET, SOCK_STREAM, 0);
             return fd < 0 ? errno : (close(fd), 0);
         },
         false},
        {"start a process",
         [] {
             // With no flags but SIGCHLD and no stack given, the raw call behaves like fork; a
             // child that does get started leaves at once.
             const long pid = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
             if (pid == 0)
                 _exit(0);
             return pid < 0 ? errno : 0;
         },
         false},
        {"run a program",
         [] {
             char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
             execve("/bin/true", argv, nullptr);
             // Reached only when execve failed. Had it succeeded, the new program would have
             // replaced the child and no report would come.
             return errno;
         },
         false},
    };
    EXPECT_EQ(tryConfined(attempts), "alive");
}

TEST(RendererProgramTest, HelpSaysWhatItIsAndAnUnknownOptionIsRefused)
{
    const std::string program = "'" + RendererProcess::programPath() + "'";
    const auto [helpStatus, help] = runToEnd(program + " --help");
    EXPECT_EQ(helpStatus, 0);
    EXPECT_NE(help.find("descriptor 3"), std::string::npos) << help;
    EXPECT_NE(help.find("--scripts"), std::string::npos) << help;
    const auto [unknownStatus, unknown] = runToEnd(program + " --fast");
    EXPECT_EQ(unknownStatus, 2);
    EXPECT_NE(unknown.find("--fast"), std::string::npos) << unknown;
}

} // namespace
