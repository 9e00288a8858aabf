#pragma once

#include "UIView.h"

#include <functional>
#include <memory>

class UIButton;
class UIImageView;

// The messages tab's delete bar (49 points, laid over the tab bar in edit mode): "全选" at the left,
// the red "删除" button at the right.
class MessageButtomDelateView : public UIView {
public:
    static constexpr double kHeight = 49;

    static std::shared_ptr<MessageButtomDelateView> create(CGRect frame);
    explicit MessageButtomDelateView(CGRect frame);

    std::function<void()> deletatebBlock;
    std::function<void(bool selected)> selectedAllBlock;

    void deleteBtnDidClick(UIButton* sender);
    void selectedBtnDidClick(UIButton* sender);
    // true turns "全选" off; false does nothing.
    void setCancle(bool cancel);

    const std::shared_ptr<UIButton>& seletedAllBtn() const { return m_seletedAllBtn; }
    const std::shared_ptr<UIButton>& deleteBtn() const { return m_deleteBtn; }
    const std::shared_ptr<UIImageView>& imageView() const { return m_imageView; }

private:
    void setupUI();

    std::shared_ptr<UIButton> m_seletedAllBtn;
    std::shared_ptr<UIButton> m_deleteBtn;
    std::shared_ptr<UIImageView> m_imageView;
};
