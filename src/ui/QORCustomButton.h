#pragma once

#include "UIControl.h"

#include <memory>

class UIImageView;
class UILabel;

// A control with a title label and an image view above it, both laid out by the owner.
class QORCustomButton : public UIControl {
public:
    static std::shared_ptr<QORCustomButton> create(CGRect frame);
    explicit QORCustomButton(CGRect frame);

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UIImageView>& imageView() const { return m_imageView; }

private:
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIImageView> m_imageView;
};
