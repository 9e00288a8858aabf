/*
 * Shows three HTML pages in a paged scroll view and keeps a row of tabs and an underline in step
 * with it. setInsuranceModel() fills pages 2 and 3, while setPlanModel() fills page 1 and returns
 * to it. A tapped tab goes through selectTab(), which marks the tab and moves the scroll view; a
 * swipe arrives in scrollViewDidScroll(), which only marks the tab. Both ways meet in markTab(),
 * the one place that changes m_selectedTab after construction. Models can be set only on a view
 * from create(), as the web views do not exist before.
 */
#include "catalogue/GuaranteeDetailNotesView.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UIWebView.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;

namespace {
const UIColor kGrey63 = Palette::textMain();
// Needs a loaded document with a body, so it is run from webViewDidFinishLoad().
constexpr const char* kWhiteBody = "document.getElementsByTagName('body')[0].style.background='#ffffff'";
constexpr double kTabTop = 10;
constexpr double kTabHeight = 20;
// Equals kTabTop + kTabHeight (10 + 20), which puts the underline right below the tabs; change the
// three together.
constexpr double kLineTop = 30;
} // namespace

std::shared_ptr<GuaranteeDetailNotesView> GuaranteeDetailNotesView::create(CGRect frame)
{
    auto view = std::make_shared<GuaranteeDetailNotesView>(frame);
    // Kept out of the constructor because the button targets and delegates take weak references,
    // which need an owning shared_ptr.
    view->setupSubviews();
    return view;
}

GuaranteeDetailNotesView::GuaranteeDetailNotesView(CGRect frame) : UIView(frame) {}

double GuaranteeDetailNotesView::tabX(int k) const
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    // Each tab is x(80) wide. Tab 1 starts x(40) from the left, tab 2 is centred by stepping back
    // half its width, and tab 3 ends x(40) before the right edge. Any other k is treated as 3.
    return k == 1 ? x(40) : k == 2 ? W / 2 - x(40) : W - x(120);
}

const std::shared_ptr<UIButton>& GuaranteeDetailNotesView::tab(int k) const
{
    return k == 1 ? m_productItem : k == 2 ? m_projectItem : m_insureNotes;
}

std::shared_ptr<UIButton> GuaranteeDetailNotesView::buttonWithFrame(CGRect frame, const std::string& title,
                                                                    const UIColor& titleColor, int font)
{
    auto button = UIButton::create(frame);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(titleColor, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(font)));
    return button;
}

void GuaranteeDetailNotesView::setupSubviews()
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    setBackgroundColor(UIColor::whiteColor());
    m_productItem =
        buttonWithFrame(CGRectMake(tabX(1), kTabTop, x(80), kTabHeight), "产品方案", Palette::themeBlue(), 14);
    m_productItem->addTarget(weakAction(this, &GuaranteeDetailNotesView::handleProductItemAction),
                             UIControlEventTouchUpInside);
    m_projectItem = buttonWithFrame(CGRectMake(tabX(2), kTabTop, x(80), kTabHeight), "产品条款", kGrey63, 14);
    m_projectItem->addTarget(weakAction(this, &GuaranteeDetailNotesView::handleProjectItemAction),
                             UIControlEventTouchUpInside);
    m_insureNotes = buttonWithFrame(CGRectMake(tabX(3), kTabTop, x(80), kTabHeight), "投保须知", kGrey63, 14);
    m_insureNotes->addTarget(weakAction(this, &GuaranteeDetailNotesView::handleInsureNotesAction),
                             UIControlEventTouchUpInside);
    for (const auto& item : {m_productItem, m_projectItem, m_insureNotes})
        addSubview(item);

    m_lineView = UIView::create(CGRectMake(tabX(1), kLineTop, x(80), UIScreen::mainScreen().scale()));
    m_lineView->setBackgroundColor(Palette::themeBlue());
    addSubview(m_lineView);

    // The pages take the height left under the underline, so the view has to be taller than this
    // value.
    const double top = CGRectGetMaxY(m_lineView->frame());
    m_scrollView = UIScrollView::create(CGRectMake(0, top, W, bounds().size.height - top));
    m_scrollView->setBackgroundColor(UIColor::whiteColor());
    const CGSize page = m_scrollView->bounds().size;
    // Three screen widths make three pages; the content is no taller than the view, so paging is
    // horizontal only.
    m_scrollView->setContentSize(CGSizeMake(3 * W, page.height));
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setDelegate(weakSelf(this));
    addSubview(m_scrollView);

    // Pointers to the members let the loop store each page in its own field. Page k starts at k
    // screen widths, the offsets that selectTab() and scrollViewDidScroll() count on.
    std::shared_ptr<UIWebView>* pages[] = {&m_webView1, &m_webView2, &m_webView3};
    for (int k = 0; k < 3; ++k) {
        auto web = UIWebView::create(CGRectMake(k * page.width, 0, page.width, page.height));
        web->setBackgroundColor(UIColor::whiteColor());
        web->setDelegate(weakSelf(this));
        m_scrollView->addSubview(web);
        *pages[k] = web;
    }
}

void GuaranteeDetailNotesView::setInsuranceModel(const InsuranceDetailModel& model)
{
    m_insuranceModel = model;
    // A missing text loads an empty page, which clears what an earlier product left there. The
    // selected tab is not changed.
    m_webView2->loadHTMLString(model.productclause.value_or(""));
    m_webView3->loadHTMLString(model.notice.value_or(""));
}

void GuaranteeDetailNotesView::setPlanModel(const std::optional<InsuranceDetailPlanModel>& model)
{
    m_planModel = model;
    // Moves back to page 1 even if the user was reading another page, as that is where the plan
    // appears.
    selectTab(1);
    m_webView1->loadHTMLString(model ? model->productplan.value_or("") : "");
}

void GuaranteeDetailNotesView::markTab(int k, bool animated)
{
    m_selectedTab = k;
    for (int i = 1; i <= 3; ++i)
        tab(i)->setTitleColor(i == k ? Palette::themeBlue() : kGrey63, UIControlStateNormal);
    const CGRect underline = CGRectMake(tabX(k), kLineTop, x(80), UIScreen::mainScreen().scale());
    // Stops here when the underline is already in place. After a tap, the scroll callback calls
    // this again for the same tab, and setting the frame once more would disturb the running
    // animation.
    if (CGRectEqualToRect(m_lineView->frame(), underline))
        return;
    if (animated)
        UIView::animateWithDuration(0.2, [line = m_lineView, underline] { line->setFrame(underline); });
    else
        m_lineView->setFrame(underline);
}

void GuaranteeDetailNotesView::selectTab(int k)
{
    // Marking comes before scrolling. In the other order, the scroll callback would place the
    // underline without animation and leave nothing to animate.
    markTab(k, true);
    // Tab 1 is offset 0; on a screen 375 wide, tab 3 is offset 750.
    m_scrollView->setContentOffset(CGPointMake((k - 1) * UIScreen::mainScreen().bounds().size.width, 0));
}

void GuaranteeDetailNotesView::handleProductItemAction(UIButton*)
{
    selectTab(1);
}

void GuaranteeDetailNotesView::handleProjectItemAction(UIButton*)
{
    selectTab(2);
}

void GuaranteeDetailNotesView::handleInsureNotesAction(UIButton*)
{
    selectTab(3);
}

void GuaranteeDetailNotesView::webViewDidFinishLoad(UIWebView*)
{
    // Whichever page has finished, the script runs on all three; setting the same colour again
    // changes nothing.
    for (const auto& web : {m_webView1, m_webView2, m_webView3})
        web->stringByEvaluatingJavaScriptFromString(kWhiteBody);
}

void GuaranteeDetailNotesView::scrollViewDidScroll(UIScrollView* scrollView)
{
    // Ignores callbacks from other scroll views, whose offsets say nothing about the page shown.
    if (scrollView != m_scrollView.get())
        return;
    const double W = UIScreen::mainScreen().bounds().size.width;
    const double offset = scrollView->contentOffset().x;
    // Only an exact page offset selects a tab. With a width of 375, offset 375 marks tab 2, while
    // 187.5 in mid-swipe matches none and leaves the tab as it was.
    for (int k = 1; k <= 3; ++k)
        if (offset == (k - 1) * W)
            markTab(k, false);
}
