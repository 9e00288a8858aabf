#pragma once

#include "UIGeometry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class FrameLoop;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

// The SDL2 window that shows the application's key window, opened at the phone's points times the
// scale; resized, it shows the screen with its proportions kept and letterboxes the rest. It shows the frames of its
// frame loop (drawn whenever the views changed, while animations run and when the caret blinks), turns the left mouse
// button into one finger, the wheel into scrolling the scroll view under the pointer, and keyboard input into typing
// (text, composition, Backspace, Return, Escape) into the first responder that no alert or
// presented screen covers, all through the touch simulator. Between turns it sleeps in SDL's event
// queue until input, the next timer or frame, or work posted from any thread (which wakes it).
class DesktopWindow {
public:
    // nullptr (with the reason in `error`) when SDL cannot open a window. `scale` 0 picks 2 on
    // a display tall enough, else 1.
    static std::unique_ptr<DesktopWindow> open(CGSize points, double scale, std::string& error);
    // Sets up the process for a window, before its other threads start: where there is no session
    // bus, SDL is told so, rather than the bus library forking a program to start one.
    static void prepareProcess();
    // The window's title: the application's name, with the icon badge's number when it has one.
    static std::string titleWithBadge(long badge);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Runs until the window is closed or `quit` turns true.
    void run(const std::atomic<bool>& quit);
    // Runs for `seconds` of real time (a script's pauses), or until the window is closed.
    void runFor(double seconds);
    // One turn: sleeps up to `maxWait` seconds until there is something to do, handles the input,
    // runs the main loop's work, and shows a new frame when one was drawn. Returns whether work ran.
    bool turn(double maxWait);
    // Draws the frame due and shows it in the window.
    void showFrame();
    FrameLoop& frames() { return *m_frames; }
    bool isClosed() const { return m_closed; }

    // Where the phone's screen is drawn in a window of the given size (in window pixels): as
    // large as fits with its proportions kept, centred, the rest dark.
    struct Letterbox {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    static Letterbox letterbox(int windowWidth, int windowHeight, CGSize points);
    double scale() const { return m_scale; }

private:
    DesktopWindow() = default;
    void begin();
    void end();
    void present();
    void handle(const SDL_Event& event);
    CGPoint pointFromPixels(int x, int y) const;
    Letterbox currentLetterbox() const;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    std::unique_ptr<FrameLoop> m_frames;
    CGSize m_points;
    double m_scale = 1;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    uint32_t m_wakeEvent = 0;
    // Whether a wake-up event is in SDL's queue: one is enough however much work is posted.
    std::shared_ptr<std::atomic<bool>> m_wakePending = std::make_shared<std::atomic<bool>>(false);
    uint64_t m_shownFrame = 0;
    long m_shownBadge = 0;
    bool m_closed = false;
    bool m_running = false;
};
