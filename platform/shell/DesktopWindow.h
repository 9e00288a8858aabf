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

// The SDL2 window that shows the application's key window: it draws the key window with the
// renderer whenever the views changed, turns the left mouse button into one finger and
// keyboard input into typing (text, composition, Backspace, Return) into the first responder,
// all through the touch simulator, and runs the main loop between events.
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

private:
    DesktopWindow() = default;
    void redraw();
    void handle(const SDL_Event& event);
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
};
