/*
 * Shows a title, message, text fields and buttons on a rounded card over a dimmed background,
 * either centred as an alert or at the bottom edge as a sheet with a second card for cancel
 * buttons. Setting the content stores it and builds the child views at once; layout passes then
 * hand out frames from top to bottom. Entry i of the buttons, button views and separators belongs
 * together, so the three lists must stay in step. A press travels through the button's closure to
 * the button handler with its answer, and a tap outside a sheet's cards goes to the background
 * handler. Building takes weak references to the box, so a shared pointer must own it before
 * content is set.
 */
#include "UIAlertBoxView.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UITapGestureRecognizer.h"
#include "UITextField.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kAlertWidth = 270;
constexpr double kPadding = 16;
// Row heights include the hairline above the button, so a 44 point row holds a 43.5 point button.
constexpr double kAlertButtonHeight = 44;
constexpr double kSheetButtonHeight = 57;
constexpr double kSheetMargin = 8;
constexpr double kFieldHeight = 26;
constexpr double kAlertHairline = 0.5;

UIColor buttonColor(UIAlertBoxView::ButtonKind kind, bool enabled)
{
    // Disabled wins over the kind: a disabled destructive button is grey, not red.
    if (!enabled)
        return UIColor::rgb(160, 160, 160);
    return kind == UIAlertBoxView::ButtonKind::Destructive ? UIColor::rgb(255, 59, 48) : UIColor::rgb(0, 122, 255);
}

} // namespace

// The labels are only created here; rebuild() puts them on the card when they have text. The
// cancel card exists for sheets alone, so code shared by both styles must test it for null.
UIAlertBoxView::UIAlertBoxView(CGRect frame, Style style) : UIView(frame), m_style(style)
{
    setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_card = UIView::create();
    m_card->setBackgroundColor(UIColor::colorWithWhite(0.98, 1));
    m_card->layer()->setCornerRadius(13);
    // Buttons and their highlight reach the card's edges, so without clipping they would cover the
    // rounded corners.
    m_card->setClipsToBounds(true);
    addSubview(m_card);
    if (style == Style::ActionSheet) {
        m_cancelCard = UIView::create();
        m_cancelCard->setBackgroundColor(UIColor::whiteColor());
        m_cancelCard->layer()->setCornerRadius(13);
        m_cancelCard->setClipsToBounds(true);
        addSubview(m_cancelCard);
    }
    m_titleLabel = UILabel::create();
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_messageLabel = UILabel::create();
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setTextAlignment(NSTextAlignment::Center);
}

UIAlertBoxView::~UIAlertBoxView() = default;

void UIAlertBoxView::setContent(const std::string& title, const std::string& message, std::vector<Button> buttons,
                                std::vector<std::shared_ptr<UITextField>> textFields)
{
    m_title = title;
    m_message = message;
    m_buttons = std::move(buttons);
    m_textFields = std::move(textFields);
    // The views exist at once, so that the fields and buttons can be found before any layout.
    rebuild();
    m_dirty = false;
    setNeedsLayout();
}

// Changes the stored button as well as its view, so that a later rebuild keeps the state. The loop
// does not stop at the first match: buttons sharing an answer all change.
void UIAlertBoxView::setButtonEnabled(long answer, bool enabled)
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].answer != answer)
            continue;
        m_buttons[i].enabled = enabled;
        if (i < m_buttonViews.size()) {
            m_buttonViews[i]->setEnabled(enabled);
            m_buttonViews[i]->setTitleColor(buttonColor(m_buttons[i].kind, enabled), UIControlStateNormal);
        }
    }
}

std::shared_ptr<UIButton> UIAlertBoxView::makeButton(const Button& button, bool sheet)
{
    auto view = UIButton::create();
    view->setTitle(button.title, UIControlStateNormal);
    view->setTitleColor(buttonColor(button.kind, button.enabled), UIControlStateNormal);
    const double size = sheet ? 20 : 17;
    view->titleLabel()->setFont(button.kind == ButtonKind::Cancel ? UIFont::boldSystemFontOfSize(size)
                                                                  : UIFont::systemFontOfSize(size));
    view->setEnabled(button.enabled);
    // Pressed, the button greys as the phone's do.
    view->setBackgroundImage(UIImage::imageWithColor(UIColor::colorWithWhite(0, 0.1)), UIControlStateHighlighted);
    // The box owns its buttons through the card, so a strong capture would form a cycle and keep
    // the box alive.
    std::weak_ptr<UIView> weakSelf = std::static_pointer_cast<UIView>(weak_from_this().lock());
    const long answer = button.answer;
    view->addTarget(
        [weakSelf, answer](UIControl*) {
            auto self = std::static_pointer_cast<UIAlertBoxView>(weakSelf.lock());
            if (self && self->m_buttonHandler) {
                // Calls a copy, so the handler may replace or clear m_buttonHandler without
                // destroying the function that is running.
                auto handler = self->m_buttonHandler;
                handler(answer);
            }
        },
        UIControlEventTouchUpInside);
    return view;
}

void UIAlertBoxView::rebuild()
{
    for (auto* card : {m_card.get(), m_cancelCard.get()}) {
        if (!card)
            continue;
        // Iterates over a copy of the list, because each removal changes the card's own. This also
        // takes off text fields left from earlier content.
        auto subviews = card->subviews();
        for (auto& subview : subviews)
            subview->removeFromSuperview();
    }
    m_buttonViews.clear();
    m_separators.clear();
    const bool sheet = m_style == Style::ActionSheet;
    m_titleLabel->setText(m_title);
    m_titleLabel->setFont(sheet ? UIFont::boldSystemFontOfSize(13) : UIFont::boldSystemFontOfSize(17));
    m_titleLabel->setTextColor(sheet ? UIColor::rgb(143, 143, 143) : UIColor::blackColor());
    m_messageLabel->setText(m_message);
    m_messageLabel->setFont(UIFont::systemFontOfSize(13));
    m_messageLabel->setTextColor(sheet ? UIColor::rgb(143, 143, 143) : UIColor::blackColor());
    if (!m_title.empty())
        m_card->addSubview(m_titleLabel);
    if (!m_message.empty())
        m_card->addSubview(m_messageLabel);
    for (auto& field : m_textFields) {
        field->setBorderStyle(UITextBorderStyle::Line);
        field->setFont(UIFont::systemFontOfSize(13));
        field->setBackgroundColor(UIColor::whiteColor());
        m_card->addSubview(field);
    }
    for (const auto& button : m_buttons) {
        auto view = makeButton(button, sheet);
        auto separator = UIView::create();
        separator->setBackgroundColor(UIColor::colorWithWhite(0, 0.2));
        separator->setUserInteractionEnabled(false);
        // In an alert a cancel button stays on the main card in its given order.
        UIView* card = sheet && button.kind == ButtonKind::Cancel ? m_cancelCard.get() : m_card.get();
        card->addSubview(separator);
        card->addSubview(view);
        m_buttonViews.push_back(view);
        m_separators.push_back(separator);
    }
    // Added once and kept, since rebuild() can run again on the same view. Alerts get no
    // recognizer, so tapping beside one calls no handler.
    if (sheet && !m_backgroundTap) {
        std::weak_ptr<UIView> weakSelf = std::static_pointer_cast<UIView>(weak_from_this().lock());
        m_backgroundTap = UITapGestureRecognizer::create([weakSelf](UIGestureRecognizer*) {
            if (auto self = std::static_pointer_cast<UIAlertBoxView>(weakSelf.lock()))
                self->backgroundTapped();
        });
        addGestureRecognizer(m_backgroundTap);
    }
}

void UIAlertBoxView::backgroundTapped()
{
    const CGPoint p = m_backgroundTap->locationInView(this);
    // The recognizer covers the whole box, so taps on the cards are filtered out here. The gap
    // between the two cards counts as background.
    if (CGRectContainsPoint(m_card->frame(), p) || (m_cancelCard && CGRectContainsPoint(m_cancelCard->frame(), p)))
        return;
    if (m_backgroundTapHandler) {
        auto handler = m_backgroundTapHandler;
        handler();
    }
}

void UIAlertBoxView::layoutSubviews()
{
    if (m_dirty) {
        rebuild();
        m_dirty = false;
    }
    if (m_style == Style::Alert)
        layoutAlert();
    else
        layoutSheet();
}

// Places the texts and returns the y where the next content starts, or 0 without text. With margin
// 20, a title 21 high and a message 32 high, the message starts at 20 + 21 + 4 = 45 and the result
// is 45 + 32 + 20 = 97.
double UIAlertBoxView::layoutText(double inner, double margin)
{
    if (m_title.empty() && m_message.empty())
        return 0;
    double y = margin;
    if (!m_title.empty()) {
        const double h = std::ceil(m_titleLabel->sizeThatFits(CGSizeMake(inner, 1000)).height);
        m_titleLabel->setFrame(CGRectMake(kPadding, y, inner, h));
        y += h + (m_message.empty() ? 0 : 4);
    }
    if (!m_message.empty()) {
        const double h = std::ceil(m_messageLabel->sizeThatFits(CGSizeMake(inner, 1000)).height);
        m_messageLabel->setFrame(CGRectMake(kPadding, y, inner, h));
        y += h;
    }
    return y + margin;
}

void UIAlertBoxView::layoutAlert()
{
    const CGSize area = bounds().size;
    // In an area 320 wide the card is 270; in one 280 wide it shrinks to 248, keeping 16 points
    // free on each side.
    const double width = std::min(kAlertWidth, area.width - 2 * kPadding);
    const double inner = width - 2 * kPadding;
    double y = layoutText(inner, 20);
    if (!m_textFields.empty()) {
        // Without text y is 0, which would put the first field flush against the card's top.
        y = std::max(y, kPadding);
        for (auto& field : m_textFields) {
            field->setFrame(CGRectMake(kPadding, y, inner, kFieldHeight));
            y += kFieldHeight + 4;
        }
        // Together with the 4 points after the last field, this leaves 16 above the buttons.
        y += 12;
    }
    // Two buttons share a row. At width 270 the first spans 0 to 135, the upright line starts at
    // 135, and the second runs from 135.5 to 270, taking whatever rounding leaves.
    if (m_buttonViews.size() == 2) {
        m_separators[0]->setFrame(CGRectMake(0, y, width, kAlertHairline));
        m_separators[1]->setFrame(CGRectMake(std::floor(width / 2), y, kAlertHairline, kAlertButtonHeight));
        m_buttonViews[0]->setFrame(
            CGRectMake(0, y + kAlertHairline, std::floor(width / 2), kAlertButtonHeight - kAlertHairline));
        m_buttonViews[1]->setFrame(CGRectMake(std::floor(width / 2) + kAlertHairline, y + kAlertHairline,
                                              width - std::floor(width / 2) - kAlertHairline,
                                              kAlertButtonHeight - kAlertHairline));
        y += kAlertButtonHeight;
    } else {
        for (size_t i = 0; i < m_buttonViews.size(); ++i) {
            m_separators[i]->setFrame(CGRectMake(0, y, width, kAlertHairline));
            m_buttonViews[i]->setFrame(CGRectMake(0, y + kAlertHairline, width, kAlertButtonHeight - kAlertHairline));
            y += kAlertButtonHeight;
        }
    }
    // The card is placed last because its height is the final y. Rounding down keeps its origin on
    // whole points.
    m_card->setFrame(CGRectMake(std::floor((area.width - width) / 2), std::floor((area.height - y) / 2), width, y));
}

void UIAlertBoxView::layoutSheet()
{
    const CGSize area = bounds().size;
    const double width = area.width - 2 * kSheetMargin;
    const double inner = width - 2 * kPadding;
    const bool hasText = !m_title.empty() || !m_message.empty();
    double y = layoutText(inner, 14);
    double cancelY = 0;
    bool first = true;
    for (size_t i = 0; i < m_buttonViews.size(); ++i) {
        // Cancel buttons stack from the top of their own card with a separate running height, and
        // show no separator.
        if (m_buttons[i].kind == ButtonKind::Cancel) {
            m_separators[i]->setFrame(CGRectZero);
            m_buttonViews[i]->setFrame(CGRectMake(0, cancelY, width, kSheetButtonHeight));
            cancelY += kSheetButtonHeight;
            continue;
        }
        // The first row of a card without text needs no line above it. The line's height comes out
        // of the button, so rows stay 57 high.
        const double line = (first && !hasText) ? 0 : kAlertHairline;
        m_separators[i]->setFrame(CGRectMake(0, y, width, line));
        m_buttonViews[i]->setFrame(CGRectMake(0, y + line, width, kSheetButtonHeight - line));
        y += kSheetButtonHeight;
        first = false;
    }
    // Cards are stacked upwards from the bottom. In an area 568 high, one cancel button puts its
    // card at 560 - 57 = 503 and moves bottom to 495; a main card 114 high then starts at 381.
    double bottom = area.height - kSheetMargin;
    if (m_cancelCard) {
        m_cancelCard->setHidden(cancelY == 0);
        m_cancelCard->setFrame(CGRectMake(kSheetMargin, bottom - cancelY, width, cancelY));
        if (cancelY > 0)
            bottom -= cancelY + kSheetMargin;
    }
    m_card->setHidden(y == 0);
    m_card->setFrame(CGRectMake(kSheetMargin, bottom - y, width, y));
}

std::shared_ptr<UIButton> UIAlertBoxView::buttonForAnswer(long answer)
{
    // Runs any pending layout first, so the returned button has its current frame. The first match
    // wins, and an unknown answer gives null. A later rebuild replaces the views, so a kept
    // pointer would then name a button no longer on the card.
    layoutIfNeeded();
    for (size_t i = 0; i < m_buttons.size() && i < m_buttonViews.size(); ++i) {
        if (m_buttons[i].answer == answer)
            return m_buttonViews[i];
    }
    return nullptr;
}
