#pragma once

#include "UIView.h"
#include "ui/Metrics.h"

#include <functional>
#include <memory>

class UIButton;

// The messages tab's own top bar (as tall as the status and navigation bars, in their place): the "未读" and "已读"
// tabs with an underline under the one shown, and the manage button ("管理", "取消" while editing).
class MessageTopView : public UIView {
public:
    static constexpr long kReadTag = 130;
    static constexpr long kUnreadTag = 131;
    static constexpr long kManageTag = 132;
    static constexpr double kHeight = Metrics::kTopBarsHeight;
    static constexpr double kLineDuration = 0.2;

    static std::shared_ptr<MessageTopView> create(CGRect frame);
    explicit MessageTopView(CGRect frame);

    std::function<void()> alreadyBlock;
    std::function<void()> unreadyBlock;
    std::function<void()> managerBlock;

    void topBtnClick(UIButton* sender);
    // Moves the underline under "未读" (true) or "已读" (false), over 0.2 seconds.
    void LineViewAnimetion(bool unread);
    bool isEdting() const { return m_isEdting; }
    void setIsEdting(bool editing);

    const std::shared_ptr<UIButton>& managerBtn() const { return m_managerBtn; }
    const std::shared_ptr<UIButton>& alreadBtn() const { return m_alreadBtn; }
    const std::shared_ptr<UIButton>& unreadBtn() const { return m_unreadBtn; }
    const std::shared_ptr<UIView>& lineView() const { return m_lineView; }

private:
    void setupUI();
    std::shared_ptr<UIButton> tabButton(CGRect frame, long tag, const char* title);

    bool m_isEdting = false;
    std::shared_ptr<UIButton> m_managerBtn;
    std::shared_ptr<UIButton> m_alreadBtn;
    std::shared_ptr<UIButton> m_unreadBtn;
    std::shared_ptr<UIView> m_lineView;
    std::shared_ptr<UIView> m_verticalLine;
};
