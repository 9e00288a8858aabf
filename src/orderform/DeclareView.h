#pragma once

#include "LinkLabel.h"
#include "LinkLabelDelegate.h"
#include "UIView.h"
#include "orderform/DeclareViewDelegate.h"

#include <memory>
#include <string>

class UIButton;

// The declaration row: the agreement box and the sentence whose four document names are links.
// A link hands the document's number to the delegate.
class DeclareView : public UIView, public LinkLabelDelegate {
public:
    static constexpr const char* kSentence = "我已阅读并同意<投保声明>,<投保须知>,<产品条款>,<客户告知书>";

    static std::shared_ptr<DeclareView> create(CGRect frame);
    explicit DeclareView(CGRect frame);

    void handleSelectButtonAction();

    std::shared_ptr<DeclareViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<DeclareViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<UIButton>& selectButton() const { return m_selectButton; }
    const std::shared_ptr<LinkLabel>& declareLabel() const { return m_declareLabel; }

    // LinkLabelDelegate
    void didSelectLinkWithURL(LinkLabel* label, const std::string& url) override;

private:
    void wire();

    std::weak_ptr<DeclareViewDelegate> m_delegate;
    std::shared_ptr<UIButton> m_selectButton;
    std::shared_ptr<LinkLabel> m_declareLabel;
};
