#pragma once

#include "NSNotificationCenter.h"
#include "UITextField.h"

#include <memory>
#include <string>

// A text field that holds at most `limitCount` UTF-16 code units (0 means 100). Typed text beyond
// the limit is cut at once, on a character boundary (an emoji stays whole); with the
// simplified-Chinese keyboard the cut waits until the pinyin composition is committed. Text set
// in code is not cut.
class PYLTextField : public UITextField {
public:
    static constexpr long kDefaultLimit = 100;

    // A plain limited field.
    static std::shared_ptr<PYLTextField> create(CGRect frame);
    // A styled field: system font of floor(size * W / 375), the colours, the placeholder and, when
    // an icon name is given, that icon as an always-shown left view x(57) wide.
    static std::shared_ptr<PYLTextField> create(CGRect frame, long fontSize, const UIColor& textColor,
                                                const std::string& placeholder, const UIColor& placeholderColor,
                                                const std::string& leftImage);
    explicit PYLTextField(CGRect frame);

    long limitCount() const { return m_limitCount; }
    void setLimitCount(long limit) { m_limitCount = limit; }

    // Applies the limit after a typed change.
    void textFiledEditChanged(const NSNotification& notification);
    // Called after each cut; shows nothing.
    virtual void showAlert() {}

private:
    void observeTextChanges();

    long m_limitCount = 0;
    NotificationObservation m_observation;
};
