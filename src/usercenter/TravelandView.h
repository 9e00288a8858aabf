#pragma once

#include "UIButton.h"

#include <memory>

class UILabel;

// One shortcut line of the order row: a label under a hairline; the whole line is the button.
class TravelandView : public UIButton {
public:
    static std::shared_ptr<TravelandView> initWithFrame(CGRect frame);
    explicit TravelandView(CGRect frame);

    const std::shared_ptr<UILabel>& label() const { return m_label; }

private:
    void setupUI();
    std::shared_ptr<UILabel> m_label;
};
