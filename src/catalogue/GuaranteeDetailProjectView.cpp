/*
 * Offers a product's plans as a grid of buttons, three to a row, and reports the one tapped.
 * setModel() stores the detail and rebuilds the buttons; a button's tag is kButtonTagBase plus the
 * plan's index, which links it back to the stored list. styleButtons() draws the choice, whether
 * it comes from setModel(), selectPlanId() or a tap, but only a tap informs the delegate. The
 * chosen plan is not stored here, it shows only in the button colours.
 */
#include "catalogue/GuaranteeDetailProjectView.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <algorithm>

using DesignSpace::x;
using DesignSpace::y;

namespace {

// Indexed by button position, so kMostButtons must not exceed the number of titles here.
const char* const kTitles[] = {"方案一",   "方案二",   "方案三",   "方案四",  "方案五",   "方案六",
                               "方案七",   "方案八",   "方案九",   "方案十",  "方案十一", "方案十二",
                               "方案十三", "方案十四", "方案十五", "方案十六"};
const UIColor kIdleGrey = Palette::textSecondary();

size_t planCount(const InsuranceDetailModel& model)
{
    // A missing plan list counts the same as an empty one.
    return model.productplans ? model.productplans->size() : 0;
}

} // namespace

std::shared_ptr<GuaranteeDetailProjectView> GuaranteeDetailProjectView::create(CGRect frame)
{
    auto view = std::make_shared<GuaranteeDetailProjectView>(frame);
    view->setupSubviews();
    return view;
}

GuaranteeDetailProjectView::GuaranteeDetailProjectView(CGRect frame) : UIView(frame) {}

void GuaranteeDetailProjectView::setupSubviews()
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    setBackgroundColor(UIColor::whiteColor());
    auto title = UILabel::create(CGRectMake(x(10), 0, W - x(10), y(40)));
    title->setTextColor(Palette::themeBlue());
    title->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)));
    title->setText("方案选择");
    addSubview(title);
    auto divider = UIView::create(CGRectMake(0, y(40), W, UIScreen::mainScreen().scale()));
    divider->setBackgroundColor(Palette::separatorGrey());
    addSubview(divider);
}

void GuaranteeDetailProjectView::setModel(const InsuranceDetailModel& model)
{
    // Kept for later taps and selectPlanId(), which turn an index into a plan; list and buttons
    // must stay in the same order.
    m_model = model;
    // A new detail replaces the buttons of the last one, so no stale plan stays tappable.
    for (const auto& button : m_planButtons)
        button->removeFromSuperview();
    m_planButtons.clear();
    const size_t count = std::min(planCount(model), kMostButtons);
    const double scale = UIScreen::mainScreen().scale();
    for (size_t i = 0; i < count; ++i) {
        // The remainder gives the column and the quotient the row: i = 4 lands in column 1, row 1,
        // at left x(43) + x(107) and top y(50) + y(35), taking y as proportional.
        const double left = x(43) + static_cast<double>(i % 3) * x(107);
        const double top = y(40) + y(10) + static_cast<double>(i / 3) * y(35);
        auto button = UIButton::create(CGRectMake(left, top, x(75), y(25)));
        // A single plan gets a title without a number.
        button->setTitle(planCount(model) == 1 ? "方案" : kTitles[i], UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(12)));
        button->layer()->setCornerRadius(4);
        button->layer()->setBorderWidth(scale / 2);
        button->setTag(kButtonTagBase + static_cast<long>(i));
        button->addTarget(weakAction(this, &GuaranteeDetailProjectView::handleSelectProjectAction),
                          UIControlEventTouchUpInside);
        addSubview(button);
        m_planButtons.push_back(button);
    }
    // Shows the first plan as chosen without telling the delegate; with no buttons this does
    // nothing.
    styleButtons(kButtonTagBase);
}

void GuaranteeDetailProjectView::styleButtons(long chosenTag)
{
    // Restyles all buttons, so the former choice is reset in the same pass and needs no separate
    // record.
    for (const auto& button : m_planButtons) {
        const bool chosen = button->tag() == chosenTag;
        button->layer()->setBorderColor(chosen ? Palette::themeBlue() : kIdleGrey);
        button->setBackgroundColor(chosen ? Palette::themeBlue() : UIColor::whiteColor());
        button->setTitleColor(chosen ? UIColor::whiteColor() : kIdleGrey, UIControlStateNormal);
    }
}

void GuaranteeDetailProjectView::selectPlanId(const std::string& planId)
{
    if (!m_model || !m_model->productplans)
        return;
    const auto& plans = *m_model->productplans;
    // Without a match the current highlight stays. If several plans share the ID, the last one
    // ends up highlighted; a plan without an ID matches an empty planId.
    for (size_t i = 0; i < plans.size(); ++i)
        if (plans[i].ID.value_or("") == planId)
            styleButtons(kButtonTagBase + static_cast<long>(i));
}

double GuaranteeDetailProjectView::viewHeightWithModel(const InsuranceDetailModel& model)
{
    const size_t n = planCount(model);
    if (n == 0)
        return y(40);
    // Rounds up to whole rows: 3 plans give 5 / 3 = 1 row, 4 plans give 6 / 3 = 2. The y(35) step
    // and y(10) gap must match the grid in setModel().
    const size_t rows = (n + 2) / 3;
    return std::max(y(40), y(40) + y(10) + static_cast<double>(rows) * y(35));
}

void GuaranteeDetailProjectView::handleSelectProjectAction(UIButton* sender)
{
    if (!sender || !m_model || !m_model->productplans)
        return;
    // The listener may drop the last outside reference to this view; this one keeps it alive until
    // the method returns.
    auto keepAlive = shared_from_this();
    styleButtons(sender->tag());
    // A tag below the base wraps to a huge index, which the range check then rejects.
    const size_t index = static_cast<size_t>(sender->tag() - kButtonTagBase);
    if (index >= m_model->productplans->size())
        return;
    // Copied, so the ID stays valid even if the listener calls setModel() and replaces the stored
    // plans. A plan without an ID is reported with an empty string.
    const std::string planId = (*m_model->productplans)[index].ID.value_or("");
    if (auto listener = delegate())
        listener->selectProjectWIthPlanId(planId, sender->currentTitle());
}
