#pragma once

#include <functional>
#include <memory>

class NSTimer;
class UIButton;

// The 60 s verification-code countdown of a code button. start() disables the button and, when no
// countdown runs, starts a 1 s repeating timer. In the sign-in screens' look (the default) the timer
// fires at once and each step shows the seconds left ("59s" ... "0s"); the step that finds 0 ends it:
// "重新获取", the button enabled, the count back at 60, 60 seconds after the tap. finish() ends it the
// same way at once (a failed code request). A screen may give its own look instead. A member of its
// screen: it stops its timer when the screen goes.
class CodeCountdown {
public:
    static constexpr long kSeconds = 60;

    // How the button shows the countdown and the end of it.
    struct Look {
        // The first step runs at the tap; otherwise the button shows the full count at the tap.
        bool firesAtOnce = true;
        // The step that reaches 0 shows it and the next one ends the countdown; otherwise the step
        // that reaches 0 ends it.
        bool showsZero = true;
        std::function<void(UIButton&, long seconds)> counting;
        std::function<void(UIButton&)> idle;
    };
    static Look signInLook();

    CodeCountdown() = default;
    ~CodeCountdown();
    CodeCountdown(const CodeCountdown&) = delete;
    CodeCountdown& operator=(const CodeCountdown&) = delete;

    void setButton(const std::shared_ptr<UIButton>& button) { m_button = button; }
    void setLook(Look look) { m_look = std::move(look); }
    void start();
    // Stops the timer and leaves the button as it is (the screen is leaving).
    void stop();
    void finish();

    bool isCountingDown() const { return m_timer != nullptr; }
    long count() const { return m_count; }

private:
    void step();
    void show();

    std::weak_ptr<UIButton> m_button;
    std::shared_ptr<NSTimer> m_timer;
    Look m_look = signInLook();
    long m_count = kSeconds;
};
