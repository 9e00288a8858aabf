#pragma once

#include "UIGeometry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
typedef struct _cairo_surface cairo_surface_t;

// The SDL2 window that shows the application's key window, at a fixed size (the phone's points
// times the scale): it draws the key window with the renderer whenever the views changed and
// while animations run or the caret blinks, turns the left mouse button into one finger, the
// wheel into scrolling the scroll view under the pointer, and keyboard input into typing (text,
// composition, Backspace, Return, Escape) into the first responder that no alert or presented
// screen covers, all through the touch simulator, and runs the main loop between events.
class DesktopWindow {
public:
    // nullptr (with the reason in `error`) when SDL cannot open a window. `scale` 0 picks 2 on
    // a display tall enough, else 1.
    static std::unique_ptr<DesktopWindow> open(CGSize points, double scale, std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Runs until the window is closed or `quit` turns true.
    void run(const std::atomic<bool>& quit);
    // Runs for `seconds` of real time (a script's pauses), or until the window is closed.
    void runFor(double seconds);
    bool isClosed() const { return m_closed; }
    double scale() const { return m_scale; }

private:
    DesktopWindow() = default;
    void begin();
    void end();
    void turn(double wait);
    void redraw();
    void handle(const SDL_Event& event);
    bool caretBlinkChanged();
    CGPoint pointFromPixels(int x, int y) const;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    cairo_surface_t* m_surface = nullptr;
    CGSize m_points;
    double m_scale = 1;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    uint64_t m_drawnGeneration = 0;
    bool m_dirty = true;
    bool m_closed = false;
    bool m_running = false;
    bool m_wasMoving = false;
    bool m_caretOn = false;
};
