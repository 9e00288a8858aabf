#pragma once

#include "UITextViewDelegate.h"
#include "ui/BaseViewController.h"

#include <memory>
#include <string>

class UILabel;
class UITextView;

// "意见反馈": a free text of at most 200 characters (counted in UTF-16 units, never splitting a
// character) sent to the server.
class FeedBackViewController : public BaseViewController, public UITextViewDelegate {
public:
    static std::shared_ptr<FeedBackViewController> create() { return std::make_shared<FeedBackViewController>(); }
    static constexpr size_t kMaxLength = 200;

    void viewDidLoad() override;

    // UITextViewDelegate
    bool shouldChangeTextInRange(UITextView* textView, NSRange range, const std::string& replacementText) override;
    void textViewDidChange(UITextView* textView) override;

    // For tests
    const std::shared_ptr<UITextView>& feedTextView() const { return m_feedTextView; }

private:
    void submitBtnClicked();

    void submitted();
    void cancelKeyBoard();

    std::shared_ptr<UITextView> m_feedTextView;
    std::shared_ptr<UILabel> m_placeHolderLabel;
    std::shared_ptr<UILabel> m_lengthCountLabel;
};
