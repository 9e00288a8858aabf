/*
 * Limits typed text by listening for the field's own text-change notification and trimming
 * afterwards, instead of refusing keystrokes. Both create functions end up subscribing, the styled
 * one through the plain one. Each notification leads to textFiledEditChanged, which measures the
 * text, cuts it if needed and then calls showAlert.
 */
#include "ui/PYLTextField.h"

#include "NSAttributedString.h"
#include "TextUtils.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UITextInputMode.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"

#include <cmath>

std::shared_ptr<PYLTextField> PYLTextField::create(CGRect frame)
{
    auto field = std::make_shared<PYLTextField>(frame);
    // Done after make_shared because a weak reference to the object is available only once a
    // shared_ptr owns it. A field built with the constructor alone does not subscribe, so its text
    // is not limited.
    field->observeTextChanges();
    return field;
}

std::shared_ptr<PYLTextField> PYLTextField::create(CGRect frame, long fontSize, const UIColor& textColor,
                                                   const std::string& placeholder, const UIColor& placeholderColor,
                                                   const std::string& leftImage)
{
    auto field = create(frame);
    const UIFont font = UIFont::systemFontOfSize(DesignSpace::fontSize(static_cast<double>(fontSize)));
    field->setFont(font);
    field->setTextColor(textColor);
    field->setTextAlignment(NSTextAlignment::Left);
    NSAttributes attributes;
    attributes.foregroundColor = placeholderColor;
    attributes.font = font;
    field->setAttributedPlaceholder(NSAttributedString(placeholder, attributes));
    if (!leftImage.empty()) {
        auto left = UIView::create(CGRectMake(0, 0, DesignSpace::x(57), 20));
        auto image = UIImage::imageNamed(leftImage);
        // An image that is not found gives a zero-sized icon, while the left view still takes up
        // its width.
        const CGSize size = image ? image->size() : CGSizeZero;
        const double ratio = DesignSpace::screenWidth() / 375;
        auto icon = UIImageView::createWithImage(image);
        icon->setFrame(CGRectMake(0, 0, std::floor(size.width * ratio), std::floor(size.height * ratio)));
        // Centres the icon in the first x(43) of the x(57) wide view, which leaves a gap before
        // the text; 10 is half the view's height of 20.
        icon->setCenter({DesignSpace::x(43) / 2, 10});
        left->addSubview(icon);
        field->setLeftView(left);
        field->setLeftViewMode(UITextFieldViewMode::Always);
        field->setClipsToBounds(false);
    }
    return field;
}

PYLTextField::PYLTextField(CGRect frame) : UITextField(frame) {}

void PYLTextField::observeTextChanges()
{
    // Passing this field as the sender keeps changes in other text fields from reaching the
    // handler.
    m_observation = NotificationObservation(NSNotificationCenter::defaultCenter().addObserverForName(
        UITextFieldTextDidChangeNotification, static_cast<const UITextField*>(this),
        weakAction(this, &PYLTextField::textFiledEditChanged)));
}

void PYLTextField::textFiledEditChanged(const NSNotification& notification)
{
    (void)notification;
    // The default is stored, so limitCount() returns 100 rather than 0 after the first change.
    if (m_limitCount == 0)
        m_limitCount = kDefaultLimit;
    // A negative limit counts as 0, which empties the field on the next typed change.
    const auto limit = static_cast<size_t>(std::max(0L, m_limitCount));
    // An open pinyin composition is not cut: the user has not chosen the characters yet.
    if (UITextInputMode::currentInputMode().primaryLanguage() == "zh-Hans" && hasMarkedText())
        return;
    if (TextUtils::utf16Length(text()) <= limit)
        return;
    // With a limit of 4, "abc" plus an emoji of two units measures 5 and is cut to "abc", not
    // through the emoji.
    setText(TextUtils::prefixOfComposedCharacters(text(), limit));
    showAlert();
}
