/*
 * Shows an alert as a view laid over the key window, with no view controller involved. show()
 * makes the box on first use, adds the view to the window and fades it in; a tapped button reaches
 * buttonTapped, which tells the delegate and then dismisses. m_dismissing marks a fade-out under
 * way, which blocks a second dismissal and which show() can call off. Button indices are positions
 * in m_buttonTitles throughout, whatever order the box shows.
 */
#include "UIAlertView.h"

#include "UIAlertBoxView.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UIScreen.h"
#include "UIWindow.h"

namespace {
constexpr double kFadeDuration = 0.25;
} // namespace

std::shared_ptr<UIAlertView> UIAlertView::create(const std::string& title, const std::string& message,
                                                 std::weak_ptr<UIAlertViewDelegate> delegate,
                                                 const std::string& cancelButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles)
{
    return std::make_shared<UIAlertView>(title, message, std::move(delegate), cancelButtonTitle, otherButtonTitles);
}

UIAlertView::UIAlertView(const std::string& title, const std::string& message,
                         std::weak_ptr<UIAlertViewDelegate> delegate, const std::string& cancelButtonTitle,
                         const std::vector<std::string>& otherButtonTitles)
    : UIView(UIScreen::mainScreen().bounds()), m_title(title), m_message(message), m_delegate(std::move(delegate))
{
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    if (!cancelButtonTitle.empty()) {
        // The cancel title goes in first: Cancel with Yes and No gives indices 0, 1 and 2. With an
        // empty cancel title the others start at 0.
        m_buttonTitles.push_back(cancelButtonTitle);
        m_cancelIndex = 0;
    }
    for (const auto& other : otherButtonTitles)
        m_buttonTitles.push_back(other);
}

UIAlertView::~UIAlertView() = default;

void UIAlertView::setTitle(const std::string& title)
{
    m_title = title;
    updateContent();
}

void UIAlertView::setMessage(const std::string& message)
{
    m_message = message;
    updateContent();
}

long UIAlertView::addButtonWithTitle(const std::string& title)
{
    m_buttonTitles.push_back(title);
    updateContent();
    return static_cast<long>(m_buttonTitles.size()) - 1;
}

std::string UIAlertView::buttonTitleAtIndex(long index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttonTitles[static_cast<size_t>(index)];
}

void UIAlertView::setCancelButtonIndex(long index)
{
    // An index out of range is stored as -1, meaning no cancel button, so the other methods need
    // only test the sign. The buttons must therefore be added before one is chosen.
    m_cancelIndex = index >= 0 && index < numberOfButtons() ? index : -1;
    updateContent();
}

long UIAlertView::firstOtherButtonIndex() const
{
    // With three buttons and cancel at 0 this gives 1; it gives -1 when there is no button besides
    // the cancel one.
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != m_cancelIndex)
            return i;
    return -1;
}

void UIAlertView::updateContent()
{
    if (!m_box)
        return;
    std::vector<UIAlertBoxView::Button> buttons;
    for (long i = 0; i < numberOfButtons(); ++i) {
        // Held back here and placed below, once the number of other buttons is known.
        if (i == m_cancelIndex)
            continue;
        buttons.push_back({m_buttonTitles[static_cast<size_t>(i)], UIAlertBoxView::ButtonKind::Default, i, true});
    }
    if (m_cancelIndex >= 0) {
        UIAlertBoxView::Button cancel{m_buttonTitles[static_cast<size_t>(m_cancelIndex)],
                                      UIAlertBoxView::ButtonKind::Cancel, m_cancelIndex, true};
        // With one other button cancel goes on the left (Cancel, OK); otherwise it goes last (Yes,
        // No, Cancel). Each button keeps its own index as its answer, so the order shown does not
        // affect what the delegate is told.
        if (buttons.size() == 1)
            buttons.insert(buttons.begin(), cancel);
        else
            buttons.push_back(cancel);
    }
    m_box->setContent(m_title, m_message, std::move(buttons));
}

void UIAlertView::show()
{
    // Without a key window nothing is shown and the delegate hears nothing.
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return;
    if (!m_box) {
        m_box = std::make_shared<UIAlertBoxView>(bounds(), UIAlertBoxView::Style::Alert);
        // This view holds the box and the box holds the handler, so a strong capture would form a
        // cycle.
        std::weak_ptr<UIView> weakSelf = sharedView();
        m_box->setButtonHandler([weakSelf](long index) {
            if (auto self = std::static_pointer_cast<UIAlertView>(weakSelf.lock()))
                self->buttonTapped(index);
        });
        addSubview(m_box);
        updateContent();
    }
    // A fade-out from an earlier dismissal may still be running. Its completion removes the view
    // only if it finished and m_dismissing is still set, so ending it and clearing the flag keeps
    // the view in the window.
    removeAllAnimations();
    m_dismissing = false;
    setUserInteractionEnabled(true);
    setFrame(window->bounds());
    window->addSubview(sharedView());
    window->layoutIfNeeded();
    // Set outside any animation, so that the fade below starts from fully transparent.
    UIView::performWithoutAnimation([this] { setAlpha(0); });
    UIView::animateWithDuration(kFadeDuration, [this] { setAlpha(1); });
}

void UIAlertView::layoutSubviews()
{
    if (m_box)
        m_box->setFrame(bounds());
}

void UIAlertView::buttonTapped(long index)
{
    // The delegate may drop its last reference to the alert in either callback; this one keeps it
    // alive until the method returns.
    auto keepAlive = sharedView();
    // The click is reported while the alert is still up. If the delegate dismisses it here itself,
    // the call below finds that and returns early.
    if (auto d = delegate())
        d->clickedButtonAtIndex(this, index);
    dismissWithClickedButtonIndex(index, true);
}

void UIAlertView::dismissWithClickedButtonIndex(long buttonIndex, bool animated)
{
    // An alert that is not in a window or is already fading is left alone, so
    // didDismissWithButtonIndex is not sent twice for one dismissal.
    if (!superview() || m_dismissing)
        return;
    auto keepAlive = sharedView();
    if (animated) {
        // It takes no touches or keys at once, and leaves the window once it has faded.
        m_dismissing = true;
        setUserInteractionEnabled(false);
        std::weak_ptr<UIView> weakSelf = sharedView();
        UIView::animateWithDuration(
            kFadeDuration, [this] { setAlpha(0); },
            [weakSelf](bool finished) {
                auto self = std::static_pointer_cast<UIAlertView>(weakSelf.lock());
                // Checked again because show() may have brought the alert back during the fade.
                if (self && finished && self->m_dismissing) {
                    self->m_dismissing = false;
                    self->removeFromSuperview();
                }
            });
    } else {
        removeFromSuperview();
    }
    // Sent as soon as the dismissal has begun, without waiting for the fade, so the view may still
    // be in the window at this point.
    if (auto d = delegate())
        d->didDismissWithButtonIndex(this, buttonIndex);
}

std::shared_ptr<UIButton> UIAlertView::buttonAtIndex(long index)
{
    // Null before the first show(), as the box does not exist until then.
    return m_box ? m_box->buttonForAnswer(index) : nullptr;
}

bool UIAlertView::accessibilityPerformEscape()
{
    if (!isVisible())
        return false;
    // Escape picks the cancel button, or else the only button: with no cancel index, one button
    // gives 0 and two give -1.
    const long index = cancelButtonIndex() >= 0 ? cancelButtonIndex() : numberOfButtons() == 1 ? 0 : -1;
    auto button = index >= 0 ? buttonAtIndex(index) : nullptr;
    // Goes through the button's own event instead of dismissing directly, and leaves a disabled or
    // hidden button alone.
    if (button && button->isEnabled() && !button->isHidden())
        button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    return true; // several answers and none cancels: it stays, and the key is used
}
