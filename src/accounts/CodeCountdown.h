#pragma once

#include <memory>

class NSTimer;
class UIButton;

// The verification-code countdown of the sign-in screens. start() disables the code button and,
// when no countdown runs, starts a 1 s timer fired at once; each step shows the seconds left
// ("59s" ... "0s"); the step that finds 0 ends it: "重新获取", the button enabled, the count back at
// 60, 60 seconds after the tap. finish() ends it the same way at once (a failed code request).
// A member of its screen: it stops its timer when the screen goes.
class CodeCountdown {
public:
    CodeCountdown() = default;
    ~CodeCountdown();
    CodeCountdown(const CodeCountdown&) = delete;
    CodeCountdown& operator=(const CodeCountdown&) = delete;

    void setButton(const std::shared_ptr<UIButton>& button) { m_button = button; }
    void start();
    // Stops the timer and leaves the button as it is (the screen is leaving).
    void stop();
    void finish();

    bool isCountingDown() const { return m_timer != nullptr; }
    long count() const { return m_count; }

private:
    void step();

    std::weak_ptr<UIButton> m_button;
    std::shared_ptr<NSTimer> m_timer;
    long m_count = 60;
};
