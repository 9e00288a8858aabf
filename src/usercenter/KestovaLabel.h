#pragma once

#include "UILabel.h"

#include <memory>

// A label whose text is filled in its own colour inside a white outline of 1 point.
class KestovaLabel : public UILabel {
public:
    static std::shared_ptr<KestovaLabel> create(CGRect frame) { return std::make_shared<KestovaLabel>(frame); }
    explicit KestovaLabel(CGRect frame) : UILabel(frame) {}

    void drawTextInRect(CGRect rect) override;
};
