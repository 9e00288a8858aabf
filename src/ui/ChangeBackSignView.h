#pragma once

#include "UIView.h"

#include <memory>
#include <string>

class UITextView;

// The full-screen overlay with the airline's voluntary change and refund conditions for adult
// tickets, or the note that child tickets cannot be booked alone. A tap on the text removes it.
class ChangeBackSignView : public UIView {
public:
    static std::shared_ptr<ChangeBackSignView> create(CGRect frame);
    explicit ChangeBackSignView(CGRect frame);

    // The adult conditions (the text shown at first).
    static const std::string& adultConditions();
    static constexpr const char* kChildText = "暂不支持单独预定儿童票，儿童需要与成人在同一订单";

    bool isChild() const { return m_isChild; }
    // Yes shows the child text; no leaves the text as it is.
    void setIsChild(bool isChild);
    const std::shared_ptr<UITextView>& textView() const { return m_textView; }

private:
    void attachTapToClose();

    bool m_isChild = false;
    std::shared_ptr<UITextView> m_textView;
};
