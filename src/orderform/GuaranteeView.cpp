/*
 * Lays out one form row and keeps what the user types within a length limit. `create` builds the
 * row and then registers a text-change observer, which calls `textFieldCharacterLimit` on each
 * notification; the destructor removes it. Text set by the owner through `setContentFieldText`
 * does not go through the limit. In a calendar row the field takes no touches, so its text comes
 * from the owner, who reacts to the action given to `addTarget`.
 */
#include "orderform/GuaranteeView.h"

#include "TextUtils.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITextField.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<GuaranteeView> GuaranteeView::create(CGRect frame, const std::string& title,
                                                     const std::string& placeholder, bool showLine, bool showDate)
{
    // A row built with the constructor alone has no observer, so its typed text is not limited.
    auto row = std::make_shared<GuaranteeView>(frame, title, placeholder, showLine, showDate);
    std::weak_ptr<GuaranteeView> weak = row;
    // The null sender means that text changes in other fields arrive here too;
    // `textFieldCharacterLimit` sorts them out. The capture is weak because a strong one, held by
    // the notification centre, would keep the row alive and its destructor would never remove the
    // observer.
    row->m_textObserver = NSNotificationCenter::defaultCenter().addObserverForName(
        UITextFieldTextDidChangeNotification, nullptr, [weak](const NSNotification&) {
            if (auto self = weak.lock())
                self->textFieldCharacterLimit();
        });
    return row;
}

GuaranteeView::GuaranteeView(CGRect frame, const std::string& title, const std::string& placeholder, bool showLine,
                             bool showDate)
    : UIView(frame)
{
    const double RW = frame.size.width;
    const double RH = frame.size.height;
    const UIFont font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14));
    setBackgroundColor(UIColor::whiteColor());

    m_titleLabel = UILabel::create(CGRectMake(x(50), 0, x(85), RH));
    m_titleLabel->setTextColor(Palette::textMain());
    m_titleLabel->setFont(font);
    m_titleLabel->setText(title);
    addSubview(m_titleLabel);

    m_pormptLab = UILabel::create(CGRectMake(x(50), y(37), x(200), y(9)));
    m_pormptLab->setTextColor(Palette::promptRed());
    m_pormptLab->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(9)));
    addSubview(m_pormptLab);

    // The field starts where the title ends, 50 + 85 = 135 in design units, and takes the rest of
    // the row.
    m_contentField = UITextField::create(CGRectMake(x(135), 0, RW - x(135), RH));
    m_contentField->setTextColor(Palette::textMain());
    m_contentField->setFont(font);
    m_contentField->setPlaceholder(placeholder);
    // A few points between the title and the text, so that a long title never runs into it.
    auto gap = UIView::create(CGRectMake(0, 0, x(6), RH));
    gap->setUserInteractionEnabled(false);
    m_contentField->setLeftView(gap);
    m_contentField->setLeftViewMode(UITextFieldViewMode::Always);
    addSubview(m_contentField);

    if (showDate) {
        m_contentField->setUserInteractionEnabled(false);
        // Added after the field, so the button lies above the field's right end.
        m_dateButton = UIButton::create(CGRectMake(RW - x(85), 0, x(40), y(40)));
        m_dateButton->setImage(UIImage::imageNamed("guarantee_order_select_date"), UIControlStateNormal);
        addSubview(m_dateButton);
    }
    if (showLine) {
        auto line = UIView::create(
            CGRectMake(x(20), RH - 1, DesignSpace::screenWidth() - x(40), UIScreen::mainScreen().scale() / 2));
        line->setBackgroundColor(Palette::separatorGrey());
        addSubview(line);
    }
}

GuaranteeView::~GuaranteeView()
{
    // The token stays 0 when no observer was registered.
    if (m_textObserver)
        NSNotificationCenter::defaultCenter().removeObserver(m_textObserver);
}

void GuaranteeView::setContentFieldText(const std::string& text)
{
    m_contentField->setText(text);
}

std::optional<std::string> GuaranteeView::contentText() const
{
    if (m_contentField->text().empty())
        return std::nullopt;
    return m_contentField->text();
}

void GuaranteeView::addTarget(UIControl::Action action)
{
    if (m_dateButton)
        m_dateButton->addTarget(std::move(action), UIControlEventTouchUpInside);
}

bool GuaranteeView::isEdit() const
{
    return m_contentField->isEditing();
}

void GuaranteeView::hideButton()
{
    if (m_dateButton)
        m_dateButton->setHidden(true);
}

void GuaranteeView::cancleRespond()
{
    m_contentField->setUserInteractionEnabled(false);
}

void GuaranteeView::textFieldCharacterLimit()
{
    // Only the field being edited is cut, which skips notifications that come from other rows.
    if (!m_contentField->isEditing())
        return;
    const std::string& text = m_contentField->text();
    // A limit of 0, the default, or below leaves no text at all, so a typed row needs
    // `setCharacterLimit` before the user edits it.
    const size_t limit = m_characterLimit > 0 ? static_cast<size_t>(m_characterLimit) : 0;
    // With a limit of 3, "abcd" counts 4 units and becomes "abc". Text within the limit is not
    // written back.
    if (TextUtils::utf16Length(text) > limit)
        m_contentField->setText(TextUtils::prefixOfUTF16Length(text, limit));
}
