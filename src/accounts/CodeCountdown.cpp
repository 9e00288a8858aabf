/*
 * Counts m_count down with a one-second timer and lets the Look draw each step on the button. The
 * timer calls step, which either shows the new count or goes to finish; that stops the timer,
 * resets the count and shows the idle look. stop alone keeps the count, so a later start goes on
 * from there.
 */
#include "accounts/CodeCountdown.h"

#include "NSTimer.h"
#include "UIButton.h"

#include <string>
#include <utility>

CodeCountdown::Look CodeCountdown::signInLook()
{
    Look look;
    look.counting = [](UIButton& button, long seconds) {
        button.setTitle(std::to_string(seconds) + "s", UIControlStateNormal);
    };
    look.idle = [](UIButton& button) {
        button.setTitle("重新获取", UIControlStateNormal);
        button.setEnabled(true);
    };
    return look;
}

CodeCountdown::~CodeCountdown()
{
    stop();
}

void CodeCountdown::start()
{
    if (auto button = m_button.lock())
        button->setEnabled(false);
    const bool started = m_timer == nullptr;
    if (started) // the timer dies with this countdown, so it may call back into it
        m_timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [this](NSTimer&) { step(); });
    if (m_look.firesAtOnce) {
        // The local copy keeps the timer alive while it fires, as step may reach stop, which
        // clears m_timer.
        auto timer = m_timer;
        timer->fire();
    } else if (started) {
        show();
    }
}

void CodeCountdown::stop()
{
    // Clearing m_timer first makes a second stop do nothing.
    if (auto timer = std::exchange(m_timer, nullptr))
        timer->invalidate();
}

void CodeCountdown::finish()
{
    stop();
    m_count = kSeconds;
    if (auto button = m_button.lock(); button && m_look.idle)
        m_look.idle(*button);
}

void CodeCountdown::step()
{
    if (m_look.showsZero && m_count <= 0)
        return finish();
    --m_count;
    if (!m_look.showsZero && m_count <= 0)
        return finish();
    show();
}

void CodeCountdown::show()
{
    if (auto button = m_button.lock(); button && m_look.counting)
        m_look.counting(*button, m_count);
}
