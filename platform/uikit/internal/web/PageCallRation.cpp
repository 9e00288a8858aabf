#include "PageCallRation.h"

#include "NSLog.h"
#include "NSRunLoop.h"

void PageCallRation::noteTap()
{
    if (!m_closed)
        m_tapPending = true;
}

void PageCallRation::setOnScreen(bool onScreen)
{
    m_onScreen = onScreen;
    m_shown = m_shown || onScreen;
}

void PageCallRation::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_tapPending = false;
    logUnlogged();
}

bool PageCallRation::admit(const std::string& call)
{
    if (m_closed)
        return drop(call, "its screen closed");
    // A view never put on a window (a page read off screen) is held by time and taps alone.
    if (m_shown && !m_onScreen)
        return drop(call, "its screen is not shown");
    const double now = NSRunLoop::mainRunLoop().now();
    const bool timeAllows = !m_lastAdmitted || now - *m_lastAdmitted >= kInterval || now < *m_lastAdmitted;
    if (!m_tapPending && !timeAllows)
        return drop(call, "no tap asked for it");
    m_tapPending = false;
    m_lastAdmitted = now;
    logUnlogged();
    return true;
}

// The first call dropped since the last that went through is logged by name; the others are
// counted, and their number logged when a call goes through or the page closes.
bool PageCallRation::drop(const std::string& call, const char* why)
{
    ++m_dropped;
    if (m_dropLogged) {
        ++m_droppedUnlogged;
        return false;
    }
    m_dropLogged = true;
    NSLog("page call dropped: " + call + " (" + why + ")");
    return false;
}

void PageCallRation::logUnlogged()
{
    if (m_droppedUnlogged > 0)
        NSLog("page calls dropped: " + std::to_string(m_droppedUnlogged) + " more");
    m_droppedUnlogged = 0;
    m_dropLogged = false;
}
