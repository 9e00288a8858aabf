#include "PlatformTest.h"

#include "DesktopWindow.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UIGestureDelivery.h"
#include "UIScrollView.h"
#include "UITextField.h"
#include "UITouchSimulator.h"
#include "UIWindow.h"

#include <SDL2/SDL.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

// The window with SDL's dummy video driver: events pushed into SDL's queue reach the views the
// way a person's mouse and keyboard would.
class DesktopWindowTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        window = UIWindow::create();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        UIGestureDelivery::reset();
        UITouchSimulator::reset();
        UIApplication::sharedApplication().reset();
        PlatformTest::TearDown();
    }

    static void pushMouse(Uint32 type, CGPoint pixels)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<int>(pixels.x);
        event.button.y = static_cast<int>(pixels.y);
        SDL_PushEvent(&event);
    }
    static void pushText(const char* text)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        SDL_PushEvent(&event);
    }
    static void pushKey(SDL_Keycode key)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }
    static void pushWheel(CGPoint pixels, float notches)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = SDL_MOUSEWHEEL;
        event.wheel.preciseY = notches;
        event.wheel.y = static_cast<Sint32>(notches);
        event.wheel.mouseX = static_cast<Sint32>(pixels.x);
        event.wheel.mouseY = static_cast<Sint32>(pixels.y);
        SDL_PushEvent(&event);
    }
    static void pushQuit()
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }

    std::shared_ptr<UIWindow> window;
};

TEST_F(DesktopWindowTest, MouseClicksTapAndKeysTypeIntoTheFirstResponder)
{
    int taps = 0;
    auto button = UIButton::create(CGRectMake(100, 100, 100, 40));
    button->addTarget([&](UIControl*) { ++taps; }, UIControlEventTouchUpInside);
    window->addSubview(button);
    auto field = UITextField::create(CGRectMake(20, 300, 300, 40));
    window->addSubview(field);
    auto list = UIScrollView::create(CGRectMake(0, 400, 375, 200));
    list->setContentSize(CGSizeMake(375, 1000));
    window->addSubview(list);

    std::string error;
    auto desktop = DesktopWindow::open(CGSizeMake(375, 667), 2, error);
    ASSERT_NE(desktop, nullptr) << error;
    // Window pixels are twice the points.
    pushMouse(SDL_MOUSEBUTTONDOWN, {300, 240});
    pushMouse(SDL_MOUSEBUTTONUP, {300, 240});
    pushMouse(SDL_MOUSEBUTTONDOWN, {100, 640});
    pushMouse(SDL_MOUSEBUTTONUP, {100, 640});
    pushText("北京");
    pushKey(SDLK_BACKSPACE);
    pushText("京市");
    // The wheel turned towards the user over the list scrolls it down by two notches.
    pushWheel({100, 1000}, -2);
    pushKey(SDLK_ESCAPE);
    pushText("不再输入");
    pushQuit();
    std::atomic<bool> quit{false};
    desktop->run(quit);

    EXPECT_EQ(taps, 1);
    EXPECT_EQ(field->text(), "北京市");
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(list->contentOffset().y, 80);
}

} // namespace

namespace {

TEST(DesktopWindowLetterboxTest, AResizedWindowKeepsThePhonesProportionsAndCentresIt)
{
    struct Case {
        int width, height;
        DesktopWindow::Letterbox box;
    };
    const Case cases[] = {
        {750, 1334, {0, 0, 750, 1334}},    // as opened
        {1500, 1334, {375, 0, 750, 1334}}, // wider: bars left and right
        {750, 2000, {0, 333, 750, 1334}},  // taller: bars above and below
        {375, 400, {75, 0, 225, 400}},     // smaller and wider
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto box = DesktopWindow::letterbox(c.width, c.height, CGSizeMake(375, 667));
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height);
    }
}

} // namespace

namespace {

// Whether a library whose file name holds `part` is mapped into this process.
bool mapsLibrary(const std::string& part)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// A virtual X display (Xvfb) for a window opened in a child process, since SDL keeps its first
// video driver; its name, or empty when none started.
class DesktopWindowDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int number = 120;
        while (number < 220 && std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
            ++number;
        std::string program = "Xvfb", nameText = ":" + std::to_string(number), noTcp = "-nolisten", tcp = "tcp";
        char* argv[] = {program.data(), nameText.data(), noTcp.data(), tcp.data(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        const bool spawned = posix_spawnp(&server, "Xvfb", &quiet, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&quiet);
        if (!spawned)
            GTEST_SKIP() << "no Xvfb on this machine";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(std::filesystem::exists(socket)) << "Xvfb did not start";
        name = nameText;
    }
    void TearDown() override
    {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    // In the child: a window on the display, or out with status 2.
    std::unique_ptr<DesktopWindow> openWindow() const
    {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", name.c_str(), 1);
        std::string error;
        auto window = DesktopWindow::open(CGSizeMake(375, 667), 1, error);
        if (!window) {
            std::fprintf(stderr, "no window: %s\n", error.c_str());
            std::_Exit(2);
        }
        return window;
    }

    pid_t server = 0;
    std::string name;
};

// A window on a real X display holds its picture in plain memory: opening it loads no GL library.
TEST_F(DesktopWindowDisplayTest, AWindowOnAnXDisplayLoadsNoGLLibrary)
{
    EXPECT_EXIT(
        {
            auto window = openWindow();
            const bool gl = mapsLibrary("libGL") || mapsLibrary("libLLVM") || mapsLibrary("_dri.so");
            std::fprintf(stderr, gl ? "GL loaded\n" : "no GL\n");
            std::_Exit(gl ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "no GL");
}

// Where there is no session bus, opening a window starts no other program (the bus library would
// fork one to start a bus nothing on the desktop listens on).
TEST_F(DesktopWindowDisplayTest, AWindowWithNoSessionBusStartsNoOtherProgram)
{
    const auto runtime = std::filesystem::path(std::getenv("TRAVONIX_HOME")) / "runtime-without-a-bus";
    std::filesystem::create_directories(runtime);
    EXPECT_EXIT(
        {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            DesktopWindow::prepareProcess();
            auto window = openWindow();
            // A child that ended and was waited for leaves its page faults and switches here.
            rusage children{};
            getrusage(RUSAGE_CHILDREN, &children);
            const bool forked = children.ru_minflt + children.ru_majflt + children.ru_nvcsw + children.ru_nivcsw > 0;
            std::fprintf(stderr, forked ? "a program was started\n" : "no other program\n");
            std::_Exit(forked ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "no other program");
}

} // namespace
