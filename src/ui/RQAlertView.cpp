/*
 * Puts an alert over the overlay window in one of three forms and passes the chosen answer to a
 * block. Each show method stores the block, builds its views and calls addToWindow, after which
 * the window holds the alert. Answers travel in the button tags: alertBtnClick turns 140 to 144
 * into an index from 0 to 4, runs the block and removes the alert, while other tags just close it.
 * The show methods do not clear earlier views, so an instance serves for one showing.
 */
#include "ui/RQAlertView.h"

#include "Dispatch.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"
#include "ui/OverlayWindow.h"
#include "ui/Palette.h"
#include "ui/UIViewQOR.h"
#include "ui/ViewFactory.h"

#include <cmath>

using DesignSpace::x;
using DesignSpace::y;

namespace {

const UIColor kCardColour = Palette::cardGrey();
// Also the background of the "健康" button while a statement is ticked.
const UIColor kStatementColour = Palette::textSecondary();

CGSize screenSize()
{
    return UIScreen::mainScreen().bounds().size;
}

std::shared_ptr<UIView> makeCard(CGRect frame)
{
    auto card = UIView::create(frame);
    card->setBackgroundColor(kCardColour);
    card->layer()->setCornerRadius(5);
    // Cuts the square corners of the panel and buttons inside to the card's rounded ones.
    card->setClipsToBounds(true);
    return card;
}

} // namespace

std::shared_ptr<RQAlertView> RQAlertView::create()
{
    return std::make_shared<RQAlertView>();
}

RQAlertView::RQAlertView() : UIView(UIScreen::mainScreen().bounds()) {}

void RQAlertView::addVeil()
{
    auto veil = UIView::create(bounds());
    veil->setBackgroundColor(UIColor::blackColor());
    // The veil is a sibling of the card and not its parent, because a view's alpha also applies to
    // its subviews and would make the card translucent.
    veil->setAlpha(0.8);
    addSubview(veil);
}

void RQAlertView::addToWindow()
{
    // Without an overlay window the alert is not shown.
    if (auto window = overlayWindow())
        window->addSubview(sharedView());
}

std::shared_ptr<UIButton> RQAlertView::createBtnWithTiltle(const std::string& title, long tag, CGRect frame)
{
    auto button = UIButton::create(frame);
    button->setBackgroundColor(UIColor::whiteColor());
    button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(Palette::textAlertButton(), UIControlStateNormal);
    button->setTag(tag);
    // Buttons made here all lead to alertBtnClick, so the tag alone decides what a tap answers.
    button->addTarget(weakAction(this, &RQAlertView::alertBtnClick), UIControlEventTouchUpInside);
    return button;
}

void RQAlertView::showAlertViewWithContent(const std::string& content, const std::string& title,
                                           const std::string& cancelBtnTitle, const std::string& otherBtnTitle,
                                           bool isAutoHidden, SelectBlock selectBlock)
{
    const CGSize screen = screenSize();
    const double W = screen.width, H = screen.height;
    setFrame(UIScreen::mainScreen().bounds());
    const bool hasCancel = !cancelBtnTitle.empty(), hasOther = !otherBtnTitle.empty();
    if (!hasCancel && !hasOther)
        addGestureRecognizer(UITapGestureRecognizer::create(weakAction(this, &RQAlertView::hiddenAlertView)));
    addVeil();
    m_selectIndex = std::move(selectBlock);

    const UIFont contentFont = UIFont::systemFontOfSize(14);
    // Measured at W - 190, the width of the content label below, so that the lines break alike in
    // both; the height is measured up to 1000.
    const double h = NXText::sizeOfText(content, contentFont, {W - 190, 1000}).height;
    // A text 40 high with buttons gives a card of 140: 30 for the title, 70 for the text with its
    // margin, and 40 for the buttons.
    const double cardHeight = h + 60 + (hasCancel || hasOther ? 40 : 0);
    auto card = makeCard(CGRectMake(90, (H - cardHeight) / 2, W - 180, cardHeight));

    auto panel = UIView::create(CGRectMake(0, 0, W - 180, h + 60));
    panel->setBackgroundColor(UIColor::whiteColor());
    card->addSubview(panel);
    auto makeLabel = [&](CGRect frame, const std::string& text, double size) {
        auto label = UILabel::create(frame);
        label->setBackgroundColor(UIColor::whiteColor());
        label->setNumberOfLines(0);
        label->setTextAlignment(NSTextAlignment::Center);
        label->setTextColor(Palette::textAlert());
        label->setFont(UIFont::systemFontOfSize(size));
        label->setText(text);
        card->addSubview(label);
    };
    makeLabel(CGRectMake(5, 0, W - 190, 30), title, 16);
    makeLabel(CGRectMake(5, 30, W - 190, h + 30), content, 14);

    // Starts one point below the panel, so the card's grey shows through as a dividing line. Two
    // buttons leave another such point between them.
    const double buttonY = h + 61;
    if (hasCancel && hasOther) {
        card->addSubview(createBtnWithTiltle(cancelBtnTitle, 140, CGRectMake(0, buttonY, (W - 180) / 2 - 1, 40)));
        card->addSubview(
            createBtnWithTiltle(otherBtnTitle, 141, CGRectMake((W - 180) / 2, buttonY, (W - 180) / 2, 40)));
    } else if (hasCancel || hasOther) {
        // A single button gets tag 140 and so answers 0, even when its text came in as
        // otherBtnTitle.
        card->addSubview(
            createBtnWithTiltle(hasCancel ? cancelBtnTitle : otherBtnTitle, 140, CGRectMake(0, buttonY, W - 180, 40)));
    }
    // Lets accessibilityPerformEscape press the button with tag 140; a card without buttons is
    // just closed.
    m_escapeAnswersFirst = hasCancel || hasOther;
    addSubview(card);
    addToWindow();
    // The timed close goes through hiddenAlertView, so it does not run the block.
    if (isAutoHidden)
        dispatch_after(1.0, dispatch_get_main_queue(), weakAction(this, &RQAlertView::hiddenAlertView));
}

void RQAlertView::showAlertHealthtoldClickBtn(SelectBlock selectBlock)
{
    const CGSize screen = screenSize();
    const double W = screen.width, H = screen.height;
    setFrame(UIScreen::mainScreen().bounds());
    m_selectIndex = std::move(selectBlock);
    addVeil();

    auto card = makeCard(CGRectMake(x(22), (H - y(280)) / 2, W - x(45), y(280)));
    auto close = UIButton::create(CGRectMake(x(295), y(5), x(26), x(25)));
    close->setImage(UIImage::imageNamed("guarantee_healthCan"), UIControlStateNormal);
    close->addTarget(weakAction(this, &RQAlertView::hiddenAlertView), UIControlEventTouchUpInside);
    card->addSubview(close);

    struct Statement {
        const char* text;
        double labelY, labelHeight, tickY;
    };
    const Statement statements[] = {
        {"1.被保险人现在是否有失聪、肢体缺损？", y(40), x(14), y(35)},
        {"2.被保险人现在是否患有或曾经患有下列疾病：精神疾病、恶性肿瘤、白血病、脑出血、脑梗塞、冠心病、癫痫？", y(80),
         x(55), y(75)},
        {"3.被保险人在其他保险公司投保的身故保险（寿险+意外险）累计保额是否大于50万元？", y(160), x(34), y(155)},
    };
    // The boxes get 120, 121 and 122 in the order of the statements. selectItemBtnClick looks at
    // exactly these three, so another statement means widening its loop too.
    long tag = kTickTag;
    for (const auto& s : statements) {
        auto label = ViewFactory::label(CGRectMake(x(20), s.labelY, x(260), s.labelHeight),
                                        ViewFactory::bodyLabel(kStatementColour, 13));
        label->setText(s.text);
        // The frames leave room below each statement: let a statement whose lines are taller in
        // this font grow into it rather than be cut.
        const double needed = std::ceil(label->sizeThatFits({x(260), 1000}).height);
        // Labels only grow: a statement that needs less than its designed height keeps that
        // height.
        if (needed > s.labelHeight)
            UIViewQOR::setHeight(*label, needed);
        card->addSubview(label);
        auto tick = UIButton::create(CGRectMake(x(290), s.tickY, x(20), x(20)));
        tick->setImage(UIImage::imageNamed("guarantee_healthNoSel"), UIControlStateNormal);
        // The button's selected state is the sole record of a tick; the image follows it, and
        // selectItemBtnClick reads it back.
        tick->setImage(UIImage::imageNamed("guarantee_healthSel"), UIControlStateSelected);
        tick->setTag(tag++);
        tick->addTarget(weakAction(this, &RQAlertView::selectItemBtnClick), UIControlEventTouchUpInside);
        card->addSubview(tick);
    }

    auto answer = [&](const std::string& title, double left, long answerTag) {
        auto button = UIButton::create(CGRectMake(left, y(225), x(117), x(30)));
        button->setBackgroundColor(Palette::themeBlue());
        button->layer()->setCornerRadius(5);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(15)));
        button->setTitle(title, UIControlStateNormal);
        button->setTag(answerTag);
        button->addTarget(weakAction(this, &RQAlertView::alertBtnClick), UIControlEventTouchUpInside);
        card->addSubview(button);
        return button;
    };
    // m_escapeAnswersFirst stays false in this form, so escape does not answer 0 although this
    // button carries the first answer tag.
    m_haveBtn = answer("有过/现在有", x(37), 140);
    m_healthBtn = answer("健康", x(172), 141);
    addSubview(card);
    addToWindow();
}

void RQAlertView::showBottomAlertViewWithTitles(const std::vector<std::string>& titles, SelectBlock selectBlock)
{
    const CGSize screen = screenSize();
    const double W = screen.width, H = screen.height;
    setFrame(UIScreen::mainScreen().bounds());
    setBackgroundColor(UIColor::clearColor());
    m_selectIndex = std::move(selectBlock);

    const double n = static_cast<double>(titles.size());
    // Three titles give a panel of 47 * 3 + 47 = 188: rows 45 high at 0, 46 and 92, then the "取消"
    // row from 143 to 188. The rows are one point apart, with a wider gap of 6 before "取消".
    auto panel = UIView::create(CGRectMake(0, H - (47 * n + 47), W, 47 * n + 47));
    panel->setBackgroundColor(Palette::keypadGrey());
    // Tags count up from 140 and alertBtnClick answers up to 144, so the sheet takes at most five
    // titles.
    for (size_t i = 0; i < titles.size(); ++i)
        panel->addSubview(createBtnWithTiltle(titles[i], kFirstAnswerTag + static_cast<long>(i),
                                              CGRectMake(0, 46 * static_cast<double>(i), W, 45)));
    // Tag 139 lies just below the answer range, so this row closes the sheet without running the
    // block.
    panel->addSubview(createBtnWithTiltle("取消", kCancelRowTag, CGRectMake(0, 47 * n + 2, W, 45)));
    addSubview(panel);
    addToWindow();
}

void RQAlertView::alertBtnClick(UIButton* sender)
{
    // The block may let go of the last other owner of the alert; this one keeps it alive for the
    // removal below.
    auto keepAlive = sharedView();
    // A null sender counts as tag 0, which closes the alert without an answer.
    const long tag = sender ? sender->tag() : 0;
    if (m_selectIndex && tag >= kFirstAnswerTag && tag <= kLastAnswerTag)
        m_selectIndex(tag - kFirstAnswerTag);
    removeFromSuperview();
}

void RQAlertView::selectItemBtnClick(UIButton* sender)
{
    if (!sender)
        return;
    // Toggled before the loop, which must see the new state of this box.
    sender->setSelected(!sender->isSelected());
    bool anyTicked = false;
    for (long tag = kTickTag; tag < kTickTag + 3; ++tag)
        if (auto tick = std::dynamic_pointer_cast<UIButton>(viewWithTag(tag)); tick && tick->isSelected())
            anyTicked = true;
    // One tick is enough to grey the button and stop its touches; clearing the last tick brings
    // both back.
    m_healthBtn->setBackgroundColor(anyTicked ? kStatementColour : Palette::themeBlue());
    m_healthBtn->setUserInteractionEnabled(!anyTicked);
}

void RQAlertView::hiddenAlertView()
{
    removeFromSuperview();
}

bool RQAlertView::accessibilityPerformEscape()
{
    auto first = std::dynamic_pointer_cast<UIButton>(viewWithTag(kFirstAnswerTag));
    // The flag is needed besides the search: the questionnaire and the bottom rows also have a
    // button with tag 140, which escape must not press.
    if (m_escapeAnswersFirst && first)
        alertBtnClick(first.get());
    else
        hiddenAlertView();
    // Reports the escape as handled in both cases.
    return true;
}
