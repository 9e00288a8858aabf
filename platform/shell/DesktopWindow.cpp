#include "DesktopWindow.h"

#include "FrameLoop.h"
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
#include <limits>

std::unique_ptr<DesktopWindow> DesktopWindow::open(CGSize points, double scale, std::string& error)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (scale <= 0) {
        // Twice the points when the display has room for it, so that small text stays readable.
        scale = 1;
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h >= points.height * 2 + 80)
            scale = 2;
    }
    std::unique_ptr<DesktopWindow> window(new DesktopWindow());
    window->m_points = points;
    window->m_scale = scale;
    window->m_pixelWidth = static_cast<int>(std::lround(points.width * scale));
    window->m_pixelHeight = static_cast<int>(std::lround(points.height * scale));
    window->m_window = SDL_CreateWindow("Travonix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        window->m_pixelWidth, window->m_pixelHeight, SDL_WINDOW_SHOWN);
    if (!window->m_window) {
        error = SDL_GetError();
        return nullptr;
    }
    window->m_renderer = SDL_CreateRenderer(window->m_window, -1, 0);
    if (!window->m_renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    window->m_texture = SDL_CreateTexture(window->m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          window->m_pixelWidth, window->m_pixelHeight);
    if (!window->m_texture) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetTextureBlendMode(window->m_texture, SDL_BLENDMODE_NONE);
    window->m_frames = std::make_unique<FrameLoop>(points, scale);
    window->m_wakeEvent = SDL_RegisterEvents(1);
    return window;
}

DesktopWindow::~DesktopWindow()
{
    end();
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_Quit();
}

CGPoint DesktopWindow::pointFromPixels(int x, int y) const
{
    // Through the window's actual size, in case the desktop gave it another than it asked for.
    int width = m_pixelWidth, height = m_pixelHeight;
    SDL_GetWindowSize(m_window, &width, &height);
    const double sx = width > 0 ? m_points.width / width : 1 / m_scale;
    const double sy = height > 0 ? m_points.height / height : 1 / m_scale;
    return CGPointMake(x * sx, y * sy);
}

void DesktopWindow::present()
{
    cairo_surface_t* surface = m_frames->surface();
    SDL_UpdateTexture(m_texture, nullptr, cairo_image_surface_get_data(surface),
                      cairo_image_surface_get_stride(surface));
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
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
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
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

bool DesktopWindow::turn(double maxWait)
{
    // Asleep in SDL's queue until input, posted work (its wake-up event), the next timer or frame.
    const double wait = m_frames->secondsUntilWork(maxWait);
    const int milliseconds = static_cast<int>(std::ceil(std::min(wait, 3600.0) * 1000));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds)) {
        handle(event);
        while (SDL_PollEvent(&event))
            handle(event);
    }
    const bool ran = m_frames->turn(0);
    if (m_frames->frameCount() != m_shownFrame) {
        m_shownFrame = m_frames->frameCount();
        present();
    }
    return ran;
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
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        if (SDL_PushEvent(&event) != 1)
            pending->store(false);
    });
    SDL_StartTextInput();
    m_frames->setNeedsFrame();
    m_frames->display();
    m_shownFrame = m_frames->frameCount();
    present();
}

void DesktopWindow::end()
{
    if (!m_running)
        return;
    m_running = false;
    SDL_StopTextInput();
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
