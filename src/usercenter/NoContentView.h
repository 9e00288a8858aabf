#pragma once

#include "UIView.h"

#include <memory>
#include <string>

class UILabel;

// The empty-list placeholder of the pickers: a grey page with one centred notice.
class NoContentView : public UIView {
public:
    static std::shared_ptr<NoContentView> create(CGRect frame);
    explicit NoContentView(CGRect frame);

    // The hidden placeholder of a list screen: made on first use over the whole of `view`, brought to
    // the front each time it is asked for.
    static std::shared_ptr<NoContentView> placeholderIn(std::shared_ptr<NoContentView>& held, UIView& view,
                                                        const std::string& title);

    void setTitle(const std::string& title);
    const std::shared_ptr<UILabel>& noticeLabel() const { return m_noticeLabel; }

    void layoutSubviews() override;

private:
    std::shared_ptr<UILabel> m_noticeLabel;
};
