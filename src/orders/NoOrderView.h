#pragma once

#include "UIView.h"

#include <memory>

class UIImageView;
class UILabel;

// The empty-list placeholder of the order lists: a picture and "您还没有相关的订单".
class NoOrderView : public UIView {
public:
    static std::shared_ptr<NoOrderView> create(CGRect frame);
    explicit NoOrderView(CGRect frame);

    void layoutSubviews() override;
    const std::shared_ptr<UIImageView>& iconView() const { return m_iconView; }
    const std::shared_ptr<UILabel>& noticeTitle() const { return m_noticeTitle; }

private:
    std::shared_ptr<UIImageView> m_iconView;
    std::shared_ptr<UILabel> m_noticeTitle;
};
