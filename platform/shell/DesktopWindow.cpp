#include "DesktopWindow.h"

#include "FrameLoop.h"
#include "LazyLibrary.h"
#include "NSRunLoop.h"
#include "UIApplication.h"
#include "UITouchSimulator.h"
#include "UIView.h"
#include "UIWindow.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <unistd.h>

namespace {

// SDL's functions, from the library loaded when the first window opens: a headless run never
// loads it or the display libraries under it.
struct SDLCalls : LazyFunctions {
    decltype(&SDL_CreateRenderer) CreateRenderer = nullptr;
    decltype(&SDL_CreateTexture) CreateTexture = nullptr;
    decltype(&SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&SDL_DestroyRenderer) DestroyRenderer = nullptr;
    decltype(&SDL_DestroyTexture) DestroyTexture = nullptr;
    decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
    decltype(&SDL_GetDesktopDisplayMode) GetDesktopDisplayMode = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_GetWindowSize) GetWindowSize = nullptr;
    decltype(&SDL_Init) Init = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
    decltype(&SDL_PushEvent) PushEvent = nullptr;
    decltype(&SDL_RegisterEvents) RegisterEvents = nullptr;
    decltype(&SDL_RenderClear) RenderClear = nullptr;
    decltype(&SDL_RenderCopy) RenderCopy = nullptr;
    decltype(&SDL_RenderPresent) RenderPresent = nullptr;
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_SetRenderDrawColor) SetRenderDrawColor = nullptr;
    decltype(&SDL_SetTextureBlendMode) SetTextureBlendMode = nullptr;
    decltype(&SDL_SetWindowTitle) SetWindowTitle = nullptr;
    decltype(&SDL_StartTextInput) StartTextInput = nullptr;
    decltype(&SDL_StopTextInput) StopTextInput = nullptr;
    decltype(&SDL_UpdateTexture) UpdateTexture = nullptr;
    decltype(&SDL_WaitEventTimeout) WaitEventTimeout = nullptr;
};

void bindSDLCalls(SDLCalls& table, LazyLibrary& library)
{
    library.bind(table.CreateRenderer, "SDL_CreateRenderer");
    library.bind(table.CreateTexture, "SDL_CreateTexture");
    library.bind(table.CreateWindow, "SDL_CreateWindow");
    library.bind(table.DestroyRenderer, "SDL_DestroyRenderer");
    library.bind(table.DestroyTexture, "SDL_DestroyTexture");
    library.bind(table.DestroyWindow, "SDL_DestroyWindow");
    library.bind(table.GetDesktopDisplayMode, "SDL_GetDesktopDisplayMode");
    library.bind(table.GetError, "SDL_GetError");
    library.bind(table.GetWindowSize, "SDL_GetWindowSize");
    library.bind(table.Init, "SDL_Init");
    library.bind(table.PollEvent, "SDL_PollEvent");
    library.bind(table.PushEvent, "SDL_PushEvent");
    library.bind(table.RegisterEvents, "SDL_RegisterEvents");
    library.bind(table.RenderClear, "SDL_RenderClear");
    library.bind(table.RenderCopy, "SDL_RenderCopy");
    library.bind(table.RenderPresent, "SDL_RenderPresent");
    library.bind(table.SetHint, "SDL_SetHint");
    library.bind(table.SetRenderDrawColor, "SDL_SetRenderDrawColor");
    library.bind(table.SetTextureBlendMode, "SDL_SetTextureBlendMode");
    library.bind(table.SetWindowTitle, "SDL_SetWindowTitle");
    library.bind(table.StartTextInput, "SDL_StartTextInput");
    library.bind(table.StopTextInput, "SDL_StopTextInput");
    library.bind(table.UpdateTexture, "SDL_UpdateTexture");
    library.bind(table.WaitEventTimeout, "SDL_WaitEventTimeout");
}

const SDLCalls& sdl()
{
    return lazyFunctions<SDLCalls>(TRAVONIX_SDL2_SONAME, bindSDLCalls);
}

} // namespace

void DesktopWindow::prepareProcess()
{
    // SDL asks the session bus to keep the screen saver off and for input methods. With no address
    // and no bus at the usual place, the bus library would fork a program to start a bus of its own,
    // on which neither listens: the empty answer comes at once instead. Changing the environment is
    // safe only while no other thread reads it.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0)
        return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(CGSize points, double scale, std::string& error)
{
    if (!sdl().complete) {
        error = sdl().error;
        return nullptr;
    }
    if (sdl().Init(SDL_INIT_VIDEO) != 0) {
        error = sdl().GetError();
        return nullptr;
    }
    if (scale <= 0) {
        // Twice the points when the display has room for it, so that small text stays readable.
        scale = 1;
        SDL_DisplayMode mode;
        if (sdl().GetDesktopDisplayMode(0, &mode) == 0 && mode.h >= points.height * 2 + 80)
            scale = 2;
    }
    std::unique_ptr<DesktopWindow> window(new DesktopWindow());
    window->m_points = points;
    window->m_scale = scale;
    window->m_pixelWidth = static_cast<int>(std::lround(points.width * scale));
    window->m_pixelHeight = static_cast<int>(std::lround(points.height * scale));
    window->m_window =
        sdl().CreateWindow("Travonix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window->m_pixelWidth,
                           window->m_pixelHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window->m_window) {
        error = sdl().GetError();
        return nullptr;
    }
    // The software renderer draws into the window's own surface, shown by the display's plain
    // framebuffer calls: a surface backed by a GL texture would load the GL stack (and its
    // compiler, tens of megabytes) for one copy a frame.
    sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window->m_renderer = sdl().CreateRenderer(window->m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!window->m_renderer) {
        error = sdl().GetError();
        return nullptr;
    }
    window->m_texture = sdl().CreateTexture(window->m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                            window->m_pixelWidth, window->m_pixelHeight);
    if (!window->m_texture) {
        error = sdl().GetError();
        return nullptr;
    }
    sdl().SetTextureBlendMode(window->m_texture, SDL_BLENDMODE_NONE);
    window->m_frames = std::make_unique<FrameLoop>(points, scale);
    window->m_wakeEvent = sdl().RegisterEvents(1);
    return window;
}

DesktopWindow::~DesktopWindow()
{
    end();
    if (m_texture)
        sdl().DestroyTexture(m_texture);
    if (m_renderer)
        sdl().DestroyRenderer(m_renderer);
    if (m_window)
        sdl().DestroyWindow(m_window);
    // SDL stays initialised until the process ends: its quit unloads the display libraries it
    // opened, leaving what they still hold unnamed to the leak checker, and a later window would
    // load them all again.
}

DesktopWindow::Letterbox DesktopWindow::letterbox(int windowWidth, int windowHeight, CGSize points)
{
    // The largest picture of the phone's proportions that fits, centred; the rest stays dark.
    if (windowWidth <= 0 || windowHeight <= 0 || points.width <= 0 || points.height <= 0)
        return {0, 0, std::max(windowWidth, 1), std::max(windowHeight, 1)};
    const double fit = std::min(windowWidth / points.width, windowHeight / points.height);
    const int width = std::max(1, static_cast<int>(std::lround(points.width * fit)));
    const int height = std::max(1, static_cast<int>(std::lround(points.height * fit)));
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

DesktopWindow::Letterbox DesktopWindow::currentLetterbox() const
{
    int width = m_pixelWidth, height = m_pixelHeight;
    sdl().GetWindowSize(m_window, &width, &height);
    return letterbox(width, height, m_points);
}

CGPoint DesktopWindow::pointFromPixels(int x, int y) const
{
    // Through the picture's place in the window, however the window was resized.
    const Letterbox box = currentLetterbox();
    return CGPointMake((x - box.x) * m_points.width / box.width, (y - box.y) * m_points.height / box.height);
}

void DesktopWindow::present()
{
    cairo_surface_t* surface = m_frames->surface();
    sdl().UpdateTexture(m_texture, nullptr, cairo_image_surface_get_data(surface),
                        cairo_image_surface_get_stride(surface));
    const Letterbox box = currentLetterbox();
    const SDL_Rect target{box.x, box.y, box.width, box.height};
    sdl().SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    sdl().RenderClear(m_renderer);
    sdl().RenderCopy(m_renderer, m_texture, nullptr, &target);
    sdl().RenderPresent(m_renderer);
}

void DesktopWindow::handle(const SDL_Event& event)
{
    auto key = UIApplication::sharedApplication().keyWindow();
    if (event.type == m_wakeEvent) {
        m_wakePending->store(false);
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        m_closed = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            m_closed = true;
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            m_frames->setNeedsFrame();
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && key)
            UITouchSimulator::touchDown(*key, pointFromPixels(event.button.x, event.button.y));
        break;
    case SDL_MOUSEMOTION:
        if ((event.motion.state & SDL_BUTTON_LMASK) && UITouchSimulator::isTouching())
            UITouchSimulator::touchMove(pointFromPixels(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            UITouchSimulator::touchUp(pointFromPixels(event.button.x, event.button.y));
        break;
    case SDL_MOUSEWHEEL:
        if (key) {
            // About three lines of a list per notch; positive y is away from the user.
            const double notch = 40;
            const double dy =
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.preciseY : -event.wheel.preciseY;
            const double dx =
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseX : event.wheel.preciseX;
            UITouchSimulator::scrollWheel(*key, pointFromPixels(event.wheel.mouseX, event.wheel.mouseY),
                                          CGPointMake(dx * notch, dy * notch));
        }
        break;
    case SDL_TEXTINPUT:
        UITouchSimulator::typeOnKeyboard(event.text.text);
        break;
    case SDL_TEXTEDITING:
        if (auto input = UITouchSimulator::keyboardInput())
            UITouchSimulator::compose(input, event.edit.text);
        break;
    case SDL_KEYDOWN: {
        const SDL_Keycode code = event.key.keysym.sym;
        if (code == SDLK_BACKSPACE)
            UITouchSimulator::pressKey(UITouchSimulator::Key::Backspace);
        else if (code == SDLK_RETURN || code == SDLK_KP_ENTER)
            UITouchSimulator::pressKey(UITouchSimulator::Key::Return);
        else if (code == SDLK_ESCAPE)
            UITouchSimulator::pressKey(UITouchSimulator::Key::Escape);
        break;
    }
    default:
        break;
    }
}

std::string DesktopWindow::titleWithBadge(long badge)
{
    return badge > 0 ? "Travonix (" + std::to_string(badge) + ")" : "Travonix";
}

bool DesktopWindow::turn(double maxWait)
{
    // Asleep in SDL's queue until input, posted work (its wake-up event), the next timer or frame.
    const double wait = std::min(m_frames->secondsUntilWork(maxWait), m_frames->secondsUntilIdleWork());
    const int milliseconds = static_cast<int>(std::ceil(std::min(wait, 3600.0) * 1000));
    SDL_Event event;
    if (sdl().WaitEventTimeout(&event, milliseconds)) {
        handle(event);
        while (sdl().PollEvent(&event))
            handle(event);
    }
    const bool ran = m_frames->turn(0);
    // The application's icon badge, where a person sees it on the desktop: in the window's title.
    if (const long badge = UIApplication::sharedApplication().applicationIconBadgeNumber(); badge != m_shownBadge) {
        m_shownBadge = badge;
        sdl().SetWindowTitle(m_window, titleWithBadge(badge).c_str());
    }
    if (m_frames->frameCount() != m_shownFrame) {
        m_shownFrame = m_frames->frameCount();
        present();
    }
    return ran;
}

void DesktopWindow::showFrame()
{
    m_frames->display();
    m_shownFrame = m_frames->frameCount();
    present();
}

void DesktopWindow::begin()
{
    if (m_running)
        return;
    m_running = true;
    // Work posted from any thread, or a timer set, wakes the window's sleep with one SDL event.
    const uint32_t type = m_wakeEvent;
    auto pending = m_wakePending;
    NSRunLoop::mainRunLoop().setWakeHandler([type, pending] {
        if (pending->exchange(true))
            return;
        SDL_Event event{};
        event.type = type;
        if (sdl().PushEvent(&event) != 1)
            pending->store(false);
    });
    sdl().StartTextInput();
    m_frames->setNeedsFrame();
    showFrame();
}

void DesktopWindow::end()
{
    if (!m_running)
        return;
    m_running = false;
    sdl().StopTextInput();
    NSRunLoop::mainRunLoop().setWakeHandler(nullptr);
}

void DesktopWindow::run(const std::atomic<bool>& quit)
{
    begin();
    while (!quit && !m_closed)
        turn(std::numeric_limits<double>::infinity());
    end();
}

void DesktopWindow::runFor(double seconds)
{
    begin();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        turn(std::max(0.0, left));
    } while (!m_closed && std::chrono::steady_clock::now() < end);
}
