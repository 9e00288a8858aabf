/*
 * Shows a text box with a placeholder and a length counter, and submits what was typed. Each text
 * change updates the placeholder and counter and enforces kMaxLength, counted in UTF-16 units.
 * Submitting refuses blank text, otherwise passes it to FeedBackCore with the signed-in user's id;
 * success shows a toast and closes the screen.
 */
#include "usercenter/FeedBackViewController.h"

#include "Dispatch.h"
#include "TextUtils.h"
#include "UIBarButtonItem.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITapGestureRecognizer.h"
#include "UITextView.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"
#include "usercenter/FeedBackCore.h"

#include <algorithm>

using DesignSpace::x;

namespace {

std::string counterText(size_t length)
{
    return std::to_string(length) + "/" + std::to_string(FeedBackViewController::kMaxLength);
}

} // namespace

void FeedBackViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("意见反馈");
    view()->setBackgroundColor(Palette::separatorGrey());
    view()->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(this, &FeedBackViewController::cancelKeyBoard)));
    addBackButton();
    auto submit = UIBarButtonItem::initWithTitle("提交", UIBarButtonItemStyle::Plain,
                                                 weakAction(this, &FeedBackViewController::submitBtnClicked));
    submit->setTintColor(UIColor::whiteColor());
    navigationItem()->setRightBarButtonItem(submit);

    const double W = DesignSpace::screenWidth();
    auto panel = UIView::create(CGRectMake(0, 0, W, x(160)));
    panel->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(panel);
    m_feedTextView = UITextView::create(CGRectMake(19, 13, W - 38, x(160) - 26 - 20));
    m_feedTextView->setTextColor(Palette::textMain());
    m_feedTextView->setFont(UIFont::systemFontOfSize(14));
    m_feedTextView->setDelegate(weakSelf(this));
    panel->addSubview(m_feedTextView);
    m_placeHolderLabel = ViewFactory::label(CGRectMake(19, 13, W - 2 * 26, 30),
                                            LabelStyle{ViewFactory::font(14), Palette::textPlaceholder()},
                                            "请输入您的意见，我们将不断为你改进。");
    // The label lies over the text view, so it must let touches through or a tap on the hint would
    // not start editing.
    m_placeHolderLabel->setUserInteractionEnabled(false);
    panel->addSubview(m_placeHolderLabel);
    m_lengthCountLabel = ViewFactory::label(
        CGRectMake(W - 19 - 100, CGRectGetMaxY(m_feedTextView->frame()), 100, 12),
        LabelStyle{ViewFactory::font(12), Palette::textPlaceholder(), NSTextAlignment::Right}, counterText(0));
    panel->addSubview(m_lengthCountLabel);
}

void FeedBackViewController::cancelKeyBoard()
{
    view()->endEditing(true);
}

bool FeedBackViewController::shouldChangeTextInRange(UITextView*, NSRange range, const std::string&)
{
    // Tests only where the change starts, not how long the new text is; textViewDidChange cuts
    // whatever runs past the limit.
    return range.location < kMaxLength;
}

// A paste may run past the limit: the text is cut to the last whole character within it.
void FeedBackViewController::textViewDidChange(UITextView* textView)
{
    const std::string text = textView->text();
    m_placeHolderLabel->setHidden(!text.empty());
    const size_t length = TextUtils::utf16Length(text);
    if (length < kMaxLength) {
        m_lengthCountLabel->setText(counterText(length));
        return;
    }
    // A character is not split: if a two-unit emoji starts at kMaxLength - 1, it is dropped whole
    // and the counter shows kMaxLength - 1.
    const std::string kept = TextUtils::prefixOfComposedCharacters(text, kMaxLength);
    // Text already within the limit is not set again, which leaves the field and its cursor
    // undisturbed.
    if (kept != text)
        textView->setText(kept);
    m_lengthCountLabel->setText(counterText(TextUtils::utf16Length(kept)));
}

void FeedBackViewController::submitBtnClicked()
{
    const std::string text = m_feedTextView->text();
    // Empty text is refused here too, since all_of is true for an empty range. Only spaces count
    // as blank, so a line break passes.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; })) {
        promptMessage("请输入您的反馈意见");
        return;
    }
    const auto profile = AccountManager::signedInUser();
    // Signing in is not required: without a profile the feedback goes out with an empty user id.
    FeedBackCore::submitFeedBackWithUserId(profile ? profile->userId.value_or("") : "", text,
                                           answer<Done>(weakAction(this, &FeedBackViewController::submitted)));
}

// The screen closes half a second after the toast.
void FeedBackViewController::submitted()
{
    leaveAfterMessage("提交成功", [this] { popThisScreen(); });
}
