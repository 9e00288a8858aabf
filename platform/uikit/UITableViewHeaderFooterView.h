#pragma once

#include "UIView.h"

#include <memory>
#include <string>

class UILabel;

// The view a table shows for a section title: a label on a light grey strip in the plain style,
// or small grey text over the group in the grouped style.
class UITableViewHeaderFooterView : public UIView {
public:
    enum class Kind { PlainHeader, PlainFooter, GroupedHeader, GroupedFooter };

    static std::shared_ptr<UITableViewHeaderFooterView> create(Kind kind, const std::string& title);
    UITableViewHeaderFooterView(Kind kind, const std::string& title);

    Kind kind() const { return m_kind; }
    const std::shared_ptr<UILabel>& textLabel() const { return m_textLabel; }

    void layoutSubviews() override;

private:
    Kind m_kind;
    std::shared_ptr<UILabel> m_textLabel;
};
