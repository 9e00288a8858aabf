#pragma once

#include "catalogue/GuaranteeShareViewDelegate.h"
#include "home/MessageModel.h"
#include "ui/BaseViewController.h"

#include <memory>

class GuaranteeShareView;
class UILabel;
class UITextView;

// "消息详情": one message in full (title, date, text) with a share button that opens the share panel;
// the chosen platform receives the message's page, title and text. Opened by the messages tab.
class MessageDetailController : public BaseViewController, public GuaranteeShareViewDelegate {
public:
    static std::shared_ptr<MessageDetailController> create(MessageModel model);
    MessageDetailController();

    void viewDidLoad() override;
    NavigationBarStyle navigationBarStyle() const override { return NavigationBarStyle::theme(); }

    // GuaranteeShareViewDelegate
    void shareWithType(GuaranteeShareType type) override;

    // For tests
    const MessageModel& model() const { return m_model; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }

private:
    void handleShareAction();
    const std::shared_ptr<GuaranteeShareView>& shareView() const { return m_shareView; }

    void layoutAllSubViews();

    MessageModel m_model;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_dateLabel;
    std::shared_ptr<UITextView> m_textview;
    std::shared_ptr<GuaranteeShareView> m_shareView;
};
