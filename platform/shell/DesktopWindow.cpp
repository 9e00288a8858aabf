#include "DesktopWindow.h"

#include "NSRunLoop.h"
#include "Renderer.h"
#include "UIApplication.h"
#include "UITextField.h"
#include "UITextView.h"
#include "UITouchSimulator.h"
#include "UIView.h"
#include "UIWindow.h"

#include <SDL.h>
#include <cairo.h>

#include <chrono>
#include <cmath>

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
    window->m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, window->m_pixelWidth, window->m_pixelHeight);
    return window;
}

DesktopWindow::~DesktopWindow()
{
    end();
    if (m_surface)
        cairo_surface_destroy(m_surface);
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

bool DesktopWindow::caretBlinkChanged()
{
    // The caret blinks on the clock: redraw when it turns on or off.
    auto input = UITouchSimulator::firstResponderInput();
    bool on = false;
    if (auto* field = dynamic_cast<UITextField*>(input.get()))
        on = field->isCaretVisible();
    else if (auto* textView = dynamic_cast<UITextView*>(input.get()))
        on = textView->isCaretVisible();
    const bool changed = on != m_caretOn;
    m_caretOn = on;
    return changed;
}

void DesktopWindow::redraw()
{
    m_dirty = false;
    m_drawnGeneration = UIView::displayGeneration();
    if (auto key = UIApplication::sharedApplication().keyWindow()) {
        UIRenderer::renderToSurface(*key, m_surface);
    } else {
        cairo_t* cr = cairo_create(m_surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    // Rendering may lay views out, which counts as a change: what was drawn is current.
    m_drawnGeneration = UIView::displayGeneration();
    cairo_surface_flush(m_surface);
    SDL_UpdateTexture(m_texture, nullptr, cairo_image_surface_get_data(m_surface),
                      cairo_image_surface_get_stride(m_surface));
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
}

void DesktopWindow::handle(const SDL_Event& event)
{
    auto key = UIApplication::sharedApplication().keyWindow();
    switch (event.type) {
    case SDL_QUIT:
        m_closed = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            m_closed = true;
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            m_dirty = true;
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

void DesktopWindow::turn(double wait)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event);
    // Short waits keep the window responsive: SDL events do not wake the run loop.
    NSRunLoop::mainRunLoop().runOnce(wait);
    // While something moves every turn draws a frame, and one more once it has stopped.
    const bool moving = UIView::hasDrawnAnimations();
    const bool blinked = caretBlinkChanged();
    if (m_dirty || UIView::displayGeneration() != m_drawnGeneration || blinked || moving || m_wasMoving)
        redraw();
    m_wasMoving = moving;
}

void DesktopWindow::begin()
{
    if (m_running)
        return;
    m_running = true;
    NSRunLoop::mainRunLoop().setTurnObserver([this] {
        if (UIView::displayGeneration() != m_drawnGeneration)
            m_dirty = true;
    });
    SDL_StartTextInput();
    redraw();
}

void DesktopWindow::end()
{
    if (!m_running)
        return;
    m_running = false;
    SDL_StopTextInput();
    NSRunLoop::mainRunLoop().setTurnObserver(nullptr);
}

void DesktopWindow::run(const std::atomic<bool>& quit)
{
    begin();
    while (!quit && !m_closed)
        turn(0.01);
    end();
}

void DesktopWindow::runFor(double seconds)
{
    begin();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        turn(0.005);
    } while (!m_closed && std::chrono::steady_clock::now() < end);
}
