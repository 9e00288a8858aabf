#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a page may ask of the application through the objects the application installs in it:
// every such call may push a screen or start a request, so a page gets at most one for each tap a
// person gave it, or else one a second. The rest are dropped and logged. A page shown on a screen
// calls nothing while that screen is off the window (covered by another, or closed), and nothing
// at all once closed. It counts time on the main run loop's clock and knows nothing of where the
// page's scripts run: whoever delivers a page's calls asks it first.
class PageCallRation {
public:
    static constexpr double kInterval = 1.0; // seconds between calls no tap asked for

    // A person tapped the page: its next call goes through. Taps do not add up.
    void noteTap();
    // The page's view came onto a window (true) or left it (false).
    void setOnScreen(bool onScreen);
    // Nothing the page calls goes through any more.
    void close();

    // Whether the call named `call` ("AndroidView.FromJs") goes through now; a call that does not
    // is counted and logged.
    bool admit(const std::string& call);

    bool isClosed() const { return m_closed; }
    uint64_t dropped() const { return m_dropped; }

private:
    bool drop(const std::string& call, const char* why);
    void logUnlogged();

    std::optional<double> m_lastAdmitted; // run-loop time of the last call that went through
    bool m_tapPending = false;
    bool m_shown = false; // the page's view was on a window at some time
    bool m_onScreen = false;
    bool m_closed = false;
    uint64_t m_dropped = 0;
    bool m_dropLogged = false;      // a dropped call was logged since the last that went through
    uint64_t m_droppedUnlogged = 0; // dropped calls not logged yet
};
