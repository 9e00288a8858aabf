/*
 * Keeps one cairo surface up to date with the key window and decides how long the loop may sleep
 * between frames. A turn waits in the run loop no longer than the next frame or warm-up step
 * allows, then display() lays the window out, compares it with what was last drawn and renders
 * when they differ. The waiting functions just predict; display() updates the state they read,
 * such as whether views were moving. The time of the last work, moved on by drawing and by run
 * loop work, decides when the warm-up may start.
 */
#include "FrameLoop.h"

#include "FrameDamage.h"
#include "GlyphWarmUp.h"
#include "IdleWarmUp.h"
#include "ImageSurfaces.h"
#include "NSRunLoop.h"
#include "NSURLSession.h"
#include "Renderer.h"
#include "TextCaret.h"
#include "UIApplication.h"
#include "UITextField.h"
#include "UITextView.h"
#include "UITouchSimulator.h"
#include "UIView.h"
#include "UIWindow.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {
constexpr double kFrameInterval = 1.0 / 60;
// Idle work waits until the loop has had nothing to do for this long: the launch has settled.
constexpr double kQuietBeforeIdleWork = 0.25;

// Returns whether a text input is being edited, and puts in `on` whether its caret is lit right
// now. The two differ in the dark half of a blink, when the loop must still wake to light the
// caret again.
bool caretShown(bool* on = nullptr)
{
    auto input = UITouchSimulator::firstResponderInput();
    bool visible = false, editing = false;
    if (auto* field = dynamic_cast<UITextField*>(input.get())) {
        editing = field->isEditing();
        visible = field->isCaretVisible();
    } else if (auto* textView = dynamic_cast<UITextView*>(input.get())) {
        editing = textView->isEditing();
        visible = textView->isCaretVisible();
    }
    if (on)
        *on = visible;
    return editing;
}
} // namespace

FrameLoop::FrameLoop(CGSize points, double scale)
    : m_scale(scale), m_pixelWidth(std::max(1, static_cast<int>(std::lround(points.width * scale)))),
      m_pixelHeight(std::max(1, static_cast<int>(std::lround(points.height * scale)))),
      m_damage(std::make_unique<FrameDamage>())
{
    m_surface = ImageSurfaces::create(m_pixelWidth, m_pixelHeight);
}

FrameLoop::~FrameLoop()
{
    cairo_surface_destroy(m_surface);
}

void FrameLoop::setNeedsFrame()
{
    m_dirty = true;
    m_damage->forget();
}

double FrameLoop::secondsUntilFrame(double limit) const
{
    double wait = limit;
    if (UIView::hasDrawnAnimations() || m_wasMoving)
        wait = std::min(wait, kFrameInterval);
    // The extra millisecond wakes the loop just after the blink; waking a moment early would find
    // the caret unchanged and draw nothing.
    if (caretShown())
        wait = std::min(wait, TextCaret::secondsUntilBlink() + 0.001);
    return std::max(0.0, wait);
}

double FrameLoop::secondsUntilWork(double limit) const
{
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    double wait = secondsUntilFrame(limit);
    if (auto next = loop.nextFireTime())
        wait = std::min(wait, *next - loop.now());
    return std::max(0.0, wait);
}

bool FrameLoop::caretBlinked()
{
    bool on = false;
    caretShown(&on);
    const bool changed = on != m_caretOn;
    m_caretOn = on;
    return changed;
}

void FrameLoop::setAfterFirstFrame(std::function<void()> work)
{
    m_afterFirstFrame = std::move(work);
    runAfterFirstFrame();
}

void FrameLoop::runAfterFirstFrame()
{
    if (m_frames == 0 || !m_afterFirstFrame)
        return;
    // The member is emptied before the call, so work that draws a frame itself does not start a
    // second time.
    std::exchange(m_afterFirstFrame, nullptr)();
}

bool FrameLoop::display()
{
    auto key = UIApplication::sharedApplication().keyWindow();
    // Layout comes before the tests below because it can change views, and such a change must
    // count for this frame.
    if (key)
        key->layoutIfNeeded();
    const bool moving = UIView::hasDrawnAnimations();
    // Called on its own line because inside the || chain it could be skipped, leaving the
    // remembered caret state out of date.
    const bool blinked = caretBlinked();
    const bool needed = m_dirty || UIView::displayGeneration() != m_drawnGeneration || blinked || moving || m_wasMoving;
    m_wasMoving = moving;
    if (!needed)
        return false;
    m_dirty = false;
    if (key) {
        UIRenderer::renderToSurface(*key, m_surface, m_damage->collect(*key, m_pixelWidth, m_pixelHeight));
    } else {
        // The white fill bypasses the damage record, which would otherwise describe a frame the
        // surface no longer holds.
        m_damage->forget();
        cairo_t* cr = cairo_create(m_surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(m_surface);
    }
    // Drawing may lay views out, which counts as a change: what was drawn is current.
    m_drawnGeneration = UIView::displayGeneration();
    ++m_frames;
    m_lastWork = NSRunLoop::mainRunLoop().now();
    // The launch has its frame: the worker draws the characters queued for the screens to come.
    GlyphWarmUp::start();
    runAfterFirstFrame();
    return true;
}

double FrameLoop::secondsUntilIdleWork() const
{
    if (m_frames == 0 || IdleWarmUp::remaining() == 0 || NSURLSession::transfersInFlight() > 0)
        return std::numeric_limits<double>::infinity();
    // With the last work at 10.00 and the time now 10.10 this gives 0.15; from 10.25 on it is
    // clamped to exactly 0, which hasIdleWork() compares with.
    return std::max(0.0, m_lastWork + kQuietBeforeIdleWork - NSRunLoop::mainRunLoop().now());
}

bool FrameLoop::hasIdleWork() const
{
    return secondsUntilIdleWork() == 0;
}

bool FrameLoop::turn(double maxWait)
{
    const bool idleWork = hasIdleWork();
    const bool ran =
        NSRunLoop::mainRunLoop().runOnce(idleWork ? 0 : std::min(secondsUntilFrame(maxWait), secondsUntilIdleWork()));
    const bool drawn = display();
    // A request in flight counts as work, so the quiet time starts over when the last one ends.
    if (ran || NSURLSession::transfersInFlight() > 0)
        m_lastWork = NSRunLoop::mainRunLoop().now();
    // A turn that had nothing else to do does one step of the warm-up; that is idle work, not the
    // loop's.
    else if (idleWork && !drawn)
        IdleWarmUp::runNext(m_scale);
    return drawn || ran;
}
