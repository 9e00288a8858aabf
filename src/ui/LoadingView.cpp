/*
 * Shows and removes a spinner with an optional caption. The constructor builds both subviews once;
 * showLoadingText moves the loader to a host and changes the caption, and layoutSubviews then
 * recomputes the frames from that caption. The host is held weakly, so the loader does not keep it
 * alive.
 */
#include "ui/LoadingView.h"

#include "NSAttributedString.h"
#include "UIActivityIndicatorView.h"
#include "UIFont.h"
#include "UILabel.h"
#include "ui/Palette.h"

#include <cmath>

namespace {
constexpr double kIndicatorSize = 20;
constexpr double kGap = 10;
} // namespace

std::shared_ptr<LoadingView> LoadingView::create(CGSize size)
{
    return std::make_shared<LoadingView>(size);
}

LoadingView::LoadingView(CGSize size) : UIView(CGRectMake(0, 0, size.width, size.height))
{
    setHidden(true);
    setBackgroundColor(UIColor::clearColor());
    m_activityIndicatorView = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
    addSubview(m_activityIndicatorView);
    m_textLabel = UILabel::create();
    m_textLabel->setFont(UIFont::systemFontOfSize(15));
    m_textLabel->setTextColor(Palette::textLoader());
    m_textLabel->setNumberOfLines(0);
    m_textLabel->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
    addSubview(m_textLabel);
}

void LoadingView::showLoadingText(const std::string& text, const std::shared_ptr<UIView>& host)
{
    // Detaching first lets a loader that is already shown move to another host or take a new text.
    // With a null host it stays detached, though unhidden and animating.
    removeFromSuperview();
    m_superView = host;
    setHidden(false);
    m_textLabel->setText(text);
    if (host) {
        host->addSubview(sharedView());
        host->bringSubviewToFront(this);
    }
    m_activityIndicatorView->startAnimating();
    // A new caption changes the width of the pair, so both frames must be worked out again even
    // when the loader's size is the same.
    setNeedsLayout();
}

void LoadingView::hide()
{
    // Detaching is what takes the loader off the screen; the hidden flag and the last text stay as
    // they were.
    removeFromSuperview();
    m_superView.reset();
    m_activityIndicatorView->stopAnimating();
}

void LoadingView::layoutSubviews()
{
    const CGSize size = bounds().size;
    const std::string text = m_textLabel->text();
    if (text.empty()) {
        m_activityIndicatorView->setFrame(CGRectMake(
            (size.width - kIndicatorSize) / 2, (size.height - kIndicatorSize) / 2, kIndicatorSize, kIndicatorSize));
        m_textLabel->setFrame(CGRectZero);
        return;
    }
    NSAttributes attributes;
    attributes.font = m_textLabel->font();
    // The text wraps at the loader's full width, and the height of 1e6 leaves the number of lines
    // practically unlimited.
    const CGRect measured = NSAttributedString(text, attributes)
                                .boundingRectWithSize({size.width, 1e6}, NSStringDrawingUsesLineFragmentOrigin |
                                                                             NSStringDrawingUsesFontLeading |
                                                                             NSStringDrawingTruncatesLastVisibleLine);
    // Rounded up, so that the label is never narrower or lower than the measured text.
    const CGSize textSize{std::ceil(measured.size.width), std::ceil(measured.size.height)};
    // Centres spinner, gap and text as one block: in a width of 200 with text 70 wide, the spinner
    // starts at 50 and the text at 80, leaving 50 on either side.
    const double indicatorX = (size.width - kIndicatorSize - kGap - textSize.width) / 2;
    m_activityIndicatorView->setFrame(
        CGRectMake(indicatorX, (size.height - kIndicatorSize) / 2, kIndicatorSize, kIndicatorSize));
    m_textLabel->setFrame(CGRectMake(indicatorX + kIndicatorSize + kGap, (size.height - textSize.height) / 2,
                                     textSize.width, textSize.height));
}
