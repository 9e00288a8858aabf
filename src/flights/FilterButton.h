#pragma once

#include "UIButton.h"

#include <memory>
#include <string>

class UIImageView;
class UILabel;

// A key of the flight list's bottom bar: an icon over a caption. For a sort key `isSelect` says the
// last tap asked for ascending order.
class FilterButton : public UIButton {
public:
    static std::shared_ptr<FilterButton> create(CGRect frame);
    explicit FilterButton(CGRect frame);

    const std::shared_ptr<UIImageView>& filterIcon() const { return m_filterIcon; }
    const std::shared_ptr<UILabel>& filterLabel() const { return m_filterLabel; }
    bool isSelect = false;
    // Shows the icon and caption.
    void show(const std::string& iconName, const std::string& caption, bool chosen);

private:
    void layoutAllSubVIews();
    std::shared_ptr<UIImageView> m_filterIcon;
    std::shared_ptr<UILabel> m_filterLabel;
};
