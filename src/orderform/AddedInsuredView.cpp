/*
 * Lays out one form row and keeps its text within a limit. The flags given to create() decide in
 * setupSubviews whether the field can be typed in, how it is coloured and aligned, and whether an
 * arrow and a bottom line are added. Afterwards the row listens for text changes from any field,
 * and textFieldCharacterLimit trims its own text and calls the birthday hook. The limit and the
 * hook are set separately, after creation.
 */
#include "orderform/AddedInsuredView.h"

#include "TextUtils.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITextField.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

std::shared_ptr<AddedInsuredView> AddedInsuredView::create(CGRect frame, const std::string& title,
                                                           const std::string& placeholder, bool showRightImage,
                                                           bool showLine, bool isBirthdate)
{
    // Built in two steps: setupSubviews makes the row its field's delegate through a shared
    // pointer to itself, which does not exist yet while the constructor runs.
    auto row = std::make_shared<AddedInsuredView>(frame);
    row->setupSubviews(title, placeholder, showRightImage, showLine, isBirthdate);
    return row;
}

AddedInsuredView::AddedInsuredView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
}

void AddedInsuredView::setupSubviews(const std::string& title, const std::string& placeholder, bool showRightImage,
                                     bool showLine, bool isBirthdate)
{
    const double W = DesignSpace::screenWidth();
    const double height = frame().size.height;
    m_titleLabel = UILabel::create(CGRectMake(DesignSpace::x(20), 0, DesignSpace::x(120), height));
    m_titleLabel->setTextColor(Palette::textMain());
    m_titleLabel->setFont(UIFont::systemFontOfSize(14));
    m_titleLabel->setText(title);
    addSubview(m_titleLabel);

    m_descField = UITextField::create(CGRectMake(DesignSpace::x(145), 0, W - DesignSpace::x(170), height));
    m_descField->setTextColor(Palette::textMain());
    m_descField->setFont(UIFont::systemFontOfSize(14));
    NSAttributes placeholderStyle;
    placeholderStyle.font = UIFont::systemFontOfSize(14);
    placeholderStyle.foregroundColor = Palette::textPlaceholder();
    m_descField->setAttributedPlaceholder(NSAttributedString(placeholder, placeholderStyle));
    m_descField->setDelegate(std::static_pointer_cast<AddedInsuredView>(sharedView()));
    addSubview(m_descField);

    if (showRightImage) {
        m_descField->setTextColor(Palette::themeBlue());
        m_descField->setTextAlignment(NSTextAlignment::Right);
        // Without interaction the field lets no keyboard open, so the value changes only through
        // setText.
        m_descField->setUserInteractionEnabled(false);
        // A row with this placeholder keeps the choice style but gets no arrow, so arrowImage() is
        // null for it, as for rows without showRightImage.
        if (placeholder != "法定") {
            m_arrowImage = UIImageView::create(
                CGRectMake(W - DesignSpace::x(17), DesignSpace::y(15), DesignSpace::x(7), DesignSpace::y(10)));
            m_arrowImage->setImage(UIImage::imageNamed("guarantee_order_shrink"));
            addSubview(m_arrowImage);
        }
    }
    if (showLine) {
        // Grows with the screen scale: 1 point at scale 2, 1.5 points at scale 3. The line's top
        // is moved up by the same amount, so it ends exactly at the row's bottom edge.
        const double lineHeight = UIScreen::mainScreen().scale() / 2;
        auto line = UIView::create(
            CGRectMake(DesignSpace::x(10), height - lineHeight, frame().size.width - DesignSpace::x(20), lineHeight));
        line->setBackgroundColor(Palette::separatorGrey());
        addSubview(line);
    }
    // Must come after the showRightImage step: a birth date row may set both flags, and this turns
    // the blue, right-aligned text back to body colour on the left while the arrow stays.
    if (isBirthdate) {
        m_descField->setTextColor(Palette::textMain());
        m_descField->setTextAlignment(NSTextAlignment::Left);
        m_descField->setUserInteractionEnabled(false);
    }
    // Every field's changes, as the row's birthday hook follows the whole screen.
    m_observation = NotificationObservation(NSNotificationCenter::defaultCenter().addObserverForName(
        UITextFieldTextDidChangeNotification, nullptr, weakAction(this, &AddedInsuredView::textFieldCharacterLimit)));
}

std::string AddedInsuredView::text() const
{
    return m_descField->text();
}

void AddedInsuredView::setText(const std::string& text)
{
    m_descField->setText(text);
}

void AddedInsuredView::textFieldCharacterLimit()
{
    // A negative limit is raised to 0 before the cast, which would otherwise make it a huge
    // number. The default of 0 leaves no room for typed text, so a row meant for typing needs a
    // limit first.
    const auto limit = static_cast<size_t>(std::max(0L, m_characterLimit));
    // Only the row being edited is cut, so longer text put in by setText stays whole when another
    // field changes. Length counts UTF-16 units, and the cut keeps composed characters in one
    // piece: with a limit of 11, a twelfth digit is dropped again.
    if (m_descField->isEditing() && TextUtils::utf16Length(m_descField->text()) > limit)
        m_descField->setText(TextUtils::prefixOfComposedCharacters(m_descField->text(), limit));
    if (m_interceptionBirthday) {
        // Called through a copy, because replacing m_interceptionBirthday or releasing the row
        // during the call would destroy the function while it runs.
        auto block = m_interceptionBirthday; // the hook may rebuild the screen
        block(m_descField->text());
    }
}
