#include "accounts/CodeCountdown.h"

#include "NSTimer.h"
#include "UIButton.h"

#include <string>
#include <utility>

CodeCountdown::~CodeCountdown()
{
    stop();
}

void CodeCountdown::start()
{
    if (auto button = m_button.lock())
        button->setEnabled(false);
    if (!m_timer) // the timer dies with this countdown, so it may call back into it
        m_timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [this](NSTimer&) { step(); });
    auto timer = m_timer;
    timer->fire();
}

void CodeCountdown::stop()
{
    if (auto timer = std::exchange(m_timer, nullptr))
        timer->invalidate();
}

void CodeCountdown::finish()
{
    stop();
    m_count = 60;
    if (auto button = m_button.lock()) {
        button->setTitle("重新获取", UIControlStateNormal);
        button->setEnabled(true);
    }
}

void CodeCountdown::step()
{
    if (m_count <= 0)
        return finish();
    --m_count;
    if (auto button = m_button.lock())
        button->setTitle(std::to_string(m_count) + "s", UIControlStateNormal);
}
