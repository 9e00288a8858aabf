#pragma once

#include "NSNotificationCenter.h"
#include "UITextFieldDelegate.h"
#include "UIView.h"

#include <functional>
#include <memory>
#include <string>

class UIImageView;
class UILabel;
class UITextField;

// A labelled input row of the person forms: a title and a text field; a choice row shows its value
// in theme blue with an arrow and takes no typing (its tap goes to the form), a date row likewise
// in body colour. Every text change on the screen cuts the row's own text to its limit and then
// hands the row's text to `interceptionBirthday`.
class AddedInsuredView : public UIView, public UITextFieldDelegate {
public:
    using BirthdayBlock = std::function<void(const std::string& text)>;

    static std::shared_ptr<AddedInsuredView> create(CGRect frame, const std::string& title,
                                                    const std::string& placeholder, bool showRightImage, bool showLine,
                                                    bool isBirthdate);
    explicit AddedInsuredView(CGRect frame);

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UITextField>& descField() const { return m_descField; }
    const std::shared_ptr<UIImageView>& arrowImage() const { return m_arrowImage; }
    std::string text() const;
    void setText(const std::string& text);

    long characterLimit() const { return m_characterLimit; }
    void setCharacterLimit(long limit) { m_characterLimit = limit; }
    void setInterceptionBirthday(BirthdayBlock block) { m_interceptionBirthday = std::move(block); }

    // Cuts the text being typed to the limit, then runs the birthday hook.
    void textFieldCharacterLimit();

private:
    void setupSubviews(const std::string& title, const std::string& placeholder, bool showRightImage, bool showLine,
                       bool isBirthdate);

    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UITextField> m_descField;
    std::shared_ptr<UIImageView> m_arrowImage;
    long m_characterLimit = 0;
    BirthdayBlock m_interceptionBirthday;
    NotificationObservation m_observation;
};
