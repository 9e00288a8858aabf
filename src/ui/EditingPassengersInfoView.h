#pragma once

#include "UIView.h"

#include <memory>

class PYLTextField;
class UILabel;

// An editable form row: a title at the left, a right-aligned limited text field and a bottom
// line. Its fonts scale with the screen height.
class EditingPassengersInfoView : public UIView {
public:
    static std::shared_ptr<EditingPassengersInfoView> create(CGRect frame);
    explicit EditingPassengersInfoView(CGRect frame);

    const std::shared_ptr<UILabel>& title() const { return m_title; }
    const std::shared_ptr<PYLTextField>& textField() const { return m_textField; }
    const std::shared_ptr<UIView>& line() const { return m_line; }

    void layoutSubviews() override;

private:
    void setupUI();

    std::shared_ptr<UILabel> m_title;
    std::shared_ptr<PYLTextField> m_textField;
    std::shared_ptr<UIView> m_line;
};
