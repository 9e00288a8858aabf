#pragma once

#include "UIGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>

typedef struct _cairo_surface cairo_surface_t;
class FrameDamage;

// One turn of the main loop as a person sees it, the same in the window and headless: the blocks
// posted to the main queue and the timers that are due run, then the key window is laid out and
// drawn into the frame when something changed (only where it changed), while an animation runs
// (and once more when it ends) and when the caret blinks. Between turns the loop sleeps until it has something to do.
class FrameLoop {
public:
    // A frame of `points` at `scale` pixels a point.
    FrameLoop(CGSize points, double scale);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Real seconds until the next frame is needed by itself (an animation's next frame, the caret's
    // next blink), or until `limit` when none is: what a sleeping loop adds to its timers.
    double secondsUntilFrame(double limit) const;
    // Real seconds until the main loop has work: 0 for a posted block or a due timer, else until
    // the next timer or the next frame; `limit` when nothing is waiting.
    double secondsUntilWork(double limit) const;
    // Waits on the main loop up to `maxWait` real seconds (less when a frame is due sooner), runs
    // what is ready, lays out and draws. Returns whether anything ran or was drawn.
    bool turn(double maxWait = 0);
    // Whether the loop has work for its idle time: after the first frame, once the loop has had
    // nothing to do for a quarter of a second and no request is in flight, a step of the warm-up
    // (IdleWarmUp: fonts and characters to load, libraries' first-use set-ups), one a turn that has
    // nothing else to do. A loop that has does not sleep. That work does not count as the loop's
    // in what a turn returns, so a settled loop is one with only idle work left.
    bool hasIdleWork() const;
    // Seconds until it has (infinity: none is coming).
    double secondsUntilIdleWork() const;
    // Lays out the key window and draws it when a frame is needed; true when one was drawn.
    bool display();
    // The next frame is drawn even when nothing changed (the window was uncovered).
    void setNeedsFrame();
    // Work that runs once, right after the first frame is drawn (at once when one was drawn already),
    // whichever loop draws it: the window's, the headless one, a script's or a snapshot's.
    void setAfterFirstFrame(std::function<void()> work);

    cairo_surface_t* surface() const { return m_surface; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    // Frames drawn so far.
    uint64_t frameCount() const { return m_frames; }

private:
    bool caretBlinked();
    void runAfterFirstFrame();

    cairo_surface_t* m_surface = nullptr;
    double m_scale = 1;
    double m_lastWork = 0; // the run loop's time of the last turn that ran or drew anything
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    uint64_t m_drawnGeneration = 0;
    uint64_t m_frames = 0;
    bool m_dirty = true;
    bool m_wasMoving = false;
    bool m_caretOn = false;
    std::function<void()> m_afterFirstFrame;
    std::unique_ptr<FrameDamage> m_damage; // what changed since the last frame drawn into the surface
};
