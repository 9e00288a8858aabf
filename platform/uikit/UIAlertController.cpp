/*
 * Gathers the title, message, actions and text fields of an alert and shows them in a
 * UIAlertBoxView made by loadView. Before that m_box is null and changes only collect in the
 * members; afterwards updateContent hands the box its whole content again on each change. A button
 * carries the index of its action in m_actions, and its tap comes back to actionTapped, which
 * starts the dismissal and then runs the handler.
 */
#include "UIAlertController.h"

#include "UIAlertBoxView.h"
#include "UIButton.h"
#include "UIScreen.h"
#include "UITextField.h"

std::shared_ptr<UIAlertController> UIAlertController::alertControllerWithTitle(const std::string& title,
                                                                               const std::string& message,
                                                                               UIAlertControllerStyle preferredStyle)
{
    return std::make_shared<UIAlertController>(title, message, preferredStyle);
}

UIAlertController::UIAlertController(std::string title, std::string message, UIAlertControllerStyle preferredStyle)
    : m_message(std::move(message)), m_style(preferredStyle)
{
    UIViewController::setTitle(title);
    setModalPresentationStyle(UIModalPresentationStyle::OverFullScreen);
    setModalTransitionStyle(UIModalTransitionStyle::CrossDissolve);
}

UIAlertController::~UIAlertController() = default;

void UIAlertController::setTitle(const std::string& title)
{
    UIViewController::setTitle(title);
    updateContent();
}

void UIAlertController::setMessage(const std::string& message)
{
    m_message = message;
    updateContent();
}

void UIAlertController::addAction(std::shared_ptr<UIAlertAction> action)
{
    if (!action)
        return;
    // The controller owns the action and the action owns this observer, so a shared pointer in the
    // capture would keep both alive for good.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // Taken before the push_back below, so it is the place the action is about to get. It stays
    // valid because actions are only ever appended.
    const long index = static_cast<long>(m_actions.size());
    action->setEnabledObserver([weakSelf, index](UIAlertAction* changed) {
        auto self = std::static_pointer_cast<UIAlertController>(weakSelf.lock());
        if (self && self->m_box)
            self->m_box->setButtonEnabled(index, changed->isEnabled());
    });
    m_actions.push_back(std::move(action));
    updateContent();
}

void UIAlertController::addTextFieldWithConfigurationHandler(const std::function<void(UITextField*)>& handler)
{
    if (m_style != UIAlertControllerStyle::Alert)
        return; // action sheets have no text fields
    auto field = UITextField::create();
    m_textFields.push_back(field);
    // Runs before updateContent, so the box receives the field already configured.
    if (handler)
        handler(field.get());
    updateContent();
}

void UIAlertController::loadView()
{
    m_box = std::make_shared<UIAlertBoxView>(UIScreen::mainScreen().bounds(), m_style == UIAlertControllerStyle::Alert
                                                                                  ? UIAlertBoxView::Style::Alert
                                                                                  : UIAlertBoxView::Style::ActionSheet);
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    m_box->setButtonHandler([weakSelf](long index) {
        if (auto self = std::static_pointer_cast<UIAlertController>(weakSelf.lock()))
            self->actionTapped(index);
    });
    m_box->setBackgroundTapHandler([weakSelf] {
        auto self = std::static_pointer_cast<UIAlertController>(weakSelf.lock());
        if (!self)
            return;
        // The first cancel action answers for the background tap. Without one, or when it is
        // disabled, the tap does nothing.
        for (size_t i = 0; i < self->m_actions.size(); ++i) {
            if (self->m_actions[i]->style() == UIAlertActionStyle::Cancel) {
                self->actionTapped(static_cast<long>(i));
                return;
            }
        }
    });
    setView(m_box);
    // Brings in whatever was added before the box existed.
    updateContent();
}

void UIAlertController::updateContent()
{
    if (!m_box)
        return;
    std::vector<UIAlertBoxView::Button> buttons;
    long cancel = -1;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        const auto& action = m_actions[i];
        UIAlertBoxView::ButtonKind kind = UIAlertBoxView::ButtonKind::Default;
        if (action->style() == UIAlertActionStyle::Cancel)
            kind = UIAlertBoxView::ButtonKind::Cancel;
        else if (action->style() == UIAlertActionStyle::Destructive)
            kind = UIAlertBoxView::ButtonKind::Destructive;
        // The answer is the index in m_actions, not the place in the row, so the reordering below
        // does not change which action a tap runs.
        UIAlertBoxView::Button button{action->title(), kind, static_cast<long>(i), action->isEnabled()};
        if (kind == UIAlertBoxView::ButtonKind::Cancel && cancel < 0)
            cancel = static_cast<long>(buttons.size());
        buttons.push_back(std::move(button));
    }
    // Two buttons side by side put the cancel one on the left; a list puts it last.
    if (cancel >= 0 && m_style == UIAlertControllerStyle::Alert) {
        // Copied, since the erase would invalidate a reference. OK, Cancel becomes Cancel, OK; A,
        // Cancel, B becomes A, B, Cancel. An action sheet keeps the order in which its actions
        // were added.
        auto cancelButton = buttons[static_cast<size_t>(cancel)];
        buttons.erase(buttons.begin() + cancel);
        if (buttons.size() == 1)
            buttons.insert(buttons.begin(), cancelButton);
        else
            buttons.push_back(cancelButton);
    }
    m_box->setContent(title(), m_message, std::move(buttons), m_textFields);
}

void UIAlertController::actionTapped(long index)
{
    // m_answered is never reset, so a controller gives one answer and further taps during the fade
    // are dropped.
    if (m_answered || index < 0 || index >= static_cast<long>(m_actions.size()))
        return;
    // The dismissal or the handler may release the last other owner; this reference keeps the
    // controller alive until the method returns.
    auto keepAlive = weak_from_this().lock();
    auto action = m_actions[static_cast<size_t>(index)];
    if (!action->isEnabled())
        return;
    // Set only after the enabled check, so a tap on a disabled action does not use up the one
    // answer.
    m_answered = true;
    dismissViewControllerAnimated(true);
    if (auto handler = action->handler())
        handler(action.get());
}

std::shared_ptr<UIButton> UIAlertController::buttonForAction(const UIAlertAction* action)
{
    // Called so that loadView has run and m_box is set before it is used below.
    view();
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i].get() == action)
            return m_box->buttonForAnswer(static_cast<long>(i));
    }
    return nullptr;
}
