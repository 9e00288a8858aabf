#pragma once

#include "UIButton.h"

#include <memory>

// A button that never shows a pressed look: highlighting is ignored.
class ValidationButton : public UIButton {
public:
    static std::shared_ptr<ValidationButton> create(CGRect frame = CGRectZero);
    explicit ValidationButton(CGRect frame);

    void setHighlighted(bool highlighted) override;
};
