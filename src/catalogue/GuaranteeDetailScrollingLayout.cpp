// The product detail's scrolling layout: the card, the plan buttons and the three product pages in
// one scroll view. Once the page has scrolled to the pages they dock at the top of the screen and
// scroll themselves; pulling a page down past its top hands the scrolling back to the outer view.
#include "catalogue/GuaranteeDetailViewController.h"

#include "UIScreen.h"
#include "UIScrollView.h"
#include "UIWebView.h"
#include "WeakSelf.h"
#include "catalogue/GuaranteeDetailNotesView.h"
#include "catalogue/InsuranceInfoView.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"

using DesignSpace::y;

namespace {

// Equals both the height of the outer scroll view and the top of the buy button, so docked pages
// fill exactly the space above the button. The content size relies on this too; change the three
// together.
double pagesHeight()
{
    return UIScreen::mainScreen().bounds().size.height - y(50) - Metrics::kTopBarsHeight;
}

} // namespace

// Frames set here are provisional below the card: the plan grid gets one row's height, y(40),
// until applyDetailToScrollingLayout knows how many plans there are.
void GuaranteeDetailViewController::setupSubviews()
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    const double H = UIScreen::mainScreen().bounds().size.height;
    m_scrollView = UIScrollView::create(CGRectMake(0, 0, W, H - Metrics::kTopBarsHeight - y(50)));
    m_scrollView->setBackgroundColor(Palette::separatorGrey());
    view()->addSubview(m_scrollView);

    m_insuranceInfoView = InsuranceInfoView::create(CGRectMake(0, y(10), W, y(120)));
    m_insuranceInfoView->setBackgroundColor(UIColor::whiteColor());
    m_scrollView->addSubview(m_insuranceInfoView);

    m_projectView = GuaranteeDetailProjectView::create(
        CGRectMake(0, CGRectGetMaxY(m_insuranceInfoView->frame()) + y(10), W, y(40)));
    m_projectView->setDelegate(weakSelf(this));
    m_scrollView->addSubview(m_projectView);

    m_projectInfoView = GuaranteeDetailNotesView::create(
        CGRectMake(0, CGRectGetMaxY(m_projectView->frame()) + y(10), W, pagesHeight()));
    // The pages start undocked, so a drag over them has to move the outer view; dockPages turns
    // their own scrolling on later.
    for (const auto& page :
         {m_projectInfoView->webView1(), m_projectInfoView->webView2(), m_projectInfoView->webView3()})
        page->scrollView()->setScrollEnabled(false);
    m_scrollView->addSubview(m_projectInfoView);
    // The pages are as tall as the visible area, so the furthest the outer view scrolls without
    // bouncing is the pages' top, which is the very offset at which dockPages docks them.
    m_scrollView->setContentSize(CGSizeMake(W, CGRectGetMaxY(m_projectInfoView->frame())));
    addBuyButton();
}

// Runs after applyDetail has stored the reply. The buttons must exist before one can be chosen, so
// setModel precedes selectPlanId; a product without plans passes an empty plan on to the pages.
void GuaranteeDetailViewController::applyDetailToScrollingLayout(const InsuranceDetailModel& detail)
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    std::optional<InsuranceDetailPlanModel> first;
    if (detail.productplans && !detail.productplans->empty())
        first = detail.productplans->front();
    m_projectView->setModel(detail);
    if (first)
        m_projectView->selectPlanId(first->ID.value_or(""));
    m_projectInfoView->setInsuranceModel(detail);
    m_projectInfoView->setPlanModel(first);

    // Top to bottom, since each frame starts from the bottom of the one before: a taller plan grid
    // pushes the pages down, and the content size has to grow with them.
    m_projectView->setFrame(CGRectMake(0, CGRectGetMaxY(m_insuranceInfoView->frame()) + y(10), W,
                                       GuaranteeDetailProjectView::viewHeightWithModel(detail)));
    m_projectInfoView->setFrame(CGRectMake(0, CGRectGetMaxY(m_projectView->frame()) + y(10), W, pagesHeight()));
    m_scrollView->setContentSize(CGSizeMake(W, CGRectGetMaxY(m_projectInfoView->frame())));
}

// The id and title are kept even before a detail has arrived; the pages and the card's price
// change only when a loaded plan has this id.
void GuaranteeDetailViewController::selectProjectWIthPlanId(const std::string& planId, const std::string& currentTitle)
{
    m_planId = planId;
    m_planName = currentTitle;
    if (!m_insuranceModel || !m_insuranceModel->productplans)
        return;
    for (const auto& plan : *m_insuranceModel->productplans) {
        if (plan.ID.value_or("") != planId)
            continue;
        if (m_projectInfoView)
            m_projectInfoView->setPlanModel(plan);
        m_insuranceInfoView->showPlanPrice(plan);
    }
}

// Called on each appearance in either layout. With the table there is no outer scroll view and
// nothing happens; a list that is already filled prevents a second registration.
void GuaranteeDetailViewController::observeScrollingLayout()
{
    if (!m_scrollView || !m_offsetObservations.empty())
        return;
    const auto observe = [this](const std::shared_ptr<UIScrollView>& scrollView) {
        const auto token = scrollView->addObserverForKeyPath(
            "contentOffset", weakAction(this, &GuaranteeDetailViewController::dockPages));
        m_offsetObservations.emplace_back(scrollView, token);
    };
    // All four scroll views report to dockPages: the outer one decides docking, the pages decide
    // when scrolling is handed back.
    observe(m_scrollView);
    for (const auto& page :
         {m_projectInfoView->webView1(), m_projectInfoView->webView2(), m_projectInfoView->webView3()})
        observe(page->scrollView());
}

// Safe to repeat, as the list is empty after the first call. Emptying it is also what lets
// observeScrollingLayout register again on the next appearance.
void GuaranteeDetailViewController::stopObservingScrollingLayout()
{
    for (const auto& [scrollView, token] : m_offsetObservations)
        if (auto observed = scrollView.lock())
            observed->removeObserver(token);
    m_offsetObservations.clear();
}

void GuaranteeDetailViewController::dockPages()
{
    if (!m_scrollView || !m_projectInfoView)
        return;
    // Keeps the controller alive to the end of the function, even if a call below drops its last
    // other owner.
    auto keepAlive = shared_from_this();
    const double W = UIScreen::mainScreen().bounds().size.width;
    // The pages' top inside the outer content, and so the offset at which they reach the top of
    // the screen.
    const double line = CGRectGetMaxY(m_projectView->frame()) + y(10);
    const auto pages = {m_projectInfoView->webView1(), m_projectInfoView->webView2(), m_projectInfoView->webView3()};
    const auto setPagesScroll = [&pages](bool enabled) {
        for (const auto& page : pages)
            page->scrollView()->setScrollEnabled(enabled);
    };

    const double outer = m_scrollView->contentOffset().y;
    // Comparing the superview makes each move happen once per crossing, not on every offset
    // change. The frame changes with the parent: top at the line inside the outer content, top at
    // 0 inside the screen's view.
    if (outer < line && m_projectInfoView->superview() != m_scrollView.get()) {
        m_projectInfoView->removeFromSuperview();
        m_projectInfoView->setFrame(CGRectMake(0, line, W, pagesHeight()));
        m_scrollView->addSubview(m_projectInfoView);
        m_scrollView->setScrollEnabled(true);
        setPagesScroll(false);
    } else if (outer >= line && m_projectInfoView->superview() != view().get()) {
        m_projectInfoView->removeFromSuperview();
        m_projectInfoView->setFrame(CGRectMake(0, 0, W, pagesHeight()));
        view()->addSubview(m_projectInfoView);
        m_scrollView->setScrollEnabled(false);
        setPagesScroll(true);
    }

    bool pulledAboveTop = false;
    bool scrolledDown = false;
    for (const auto& page : pages) {
        const double offset = page->scrollView()->contentOffset().y;
        pulledAboveTop = pulledAboveTop || offset < 0;
        scrolledDown = scrolledDown || offset > 0;
    }
    // One page pulled past its top outranks another still scrolled down, and all three return to
    // their tops. With the line at 300, the outer offset goes from 300 to 299, which is below the
    // line, so the next pass puts the pages back into the outer view.
    if (pulledAboveTop) {
        for (const auto& page : pages) {
            const CGPoint offset = page->scrollView()->contentOffset();
            // These offsets are observed as well, so only a page that is off its top is written
            // to.
            if (offset.y != 0)
                page->scrollView()->setContentOffset(CGPointMake(offset.x, 0));
        }
        setPagesScroll(false);
        if (m_scrollView->contentOffset().y >= line)
            m_scrollView->setContentOffset(CGPointMake(m_scrollView->contentOffset().x, line - 1));
        m_scrollView->setScrollEnabled(true);
    } else if (scrolledDown) {
        m_projectInfoView->scrollView()->setUserInteractionEnabled(true);
        setPagesScroll(true);
        m_scrollView->setScrollEnabled(false);
    }
}
