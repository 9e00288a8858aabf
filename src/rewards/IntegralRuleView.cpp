/*
 * Shows a dimmed overlay with a white table card that lists the rules. Construction takes two
 * steps: the constructor copies the rules, then setupSubViews() makes the table with this view as
 * its data source and delegate. The table then asks for counts, heights and cells, all answered
 * from that copy. Title and close button sit in one view that serves as the section header.
 */
#include "rewards/IntegralRuleView.h"

#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "rewards/IntegralRuleTableViewCell.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;

namespace {
// Unscaled like the title's frame, whose lower edge lies at 24 + 14 = 38. The header view and
// heightForHeaderInSection() must use the same value.
constexpr double kRuleHeaderHeight = 38;
} // namespace

std::shared_ptr<IntegralRuleView> IntegralRuleView::initWithFrame(CGRect frame,
                                                                  const std::vector<IntegralRuleModel>& rules)
{
    // setupSubViews() has to wait until make_shared returns: it takes weak references to this
    // view, and inside the constructor no shared_ptr owns the view yet.
    auto view = std::make_shared<IntegralRuleView>(frame, rules);
    view->setupSubViews();
    return view;
}

IntegralRuleView::IntegralRuleView(CGRect frame, const std::vector<IntegralRuleModel>& rules)
    : UIView(frame), m_rules(rules)
{
}

// The card's width, height and fonts scale with the width; its top edge with the height.
void IntegralRuleView::setupSubViews()
{
    setBackgroundColor(Palette::shadeBlack());
    const double W = DesignSpace::screenWidth();
    // Half of the remaining width goes to each side: on a screen 375 wide at a scale of 1 the card
    // runs from 59 to 316.
    m_tableView =
        UITableView::create(CGRectMake((W - x(257)) / 2, DesignSpace::y(142), x(257), x(380)), UITableViewStyle::Plain);
    m_tableView->setBackgroundColor(UIColor::whiteColor());
    m_tableView->setBounces(false);
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setShowsHorizontalScrollIndicator(false);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->registerClass<IntegralRuleTableViewCell>(kCellIdentifier);
    // Weak, because this view owns the table and a strong reference back would form a cycle.
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    addSubview(m_tableView);

    m_header = UIView::create(CGRectMake(0, 0, x(257), kRuleHeaderHeight));
    m_header->setBackgroundColor(UIColor::whiteColor());
    m_header->addSubview(ViewFactory::label(CGRectMake(x(15), 24, 150, 14),
                                            LabelStyle{ViewFactory::font(14), Palette::textMain()}, "积分使用规则"));
    m_closeButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_closeButton->setFrame(CGRectMake(x(212), 8, x(30), 30));
    auto picture = UIImage::imageNamed("IntegralRule_delete");
    m_closeButton->setImage(picture, UIControlStateNormal);
    // The picture sits in the button's lower-right corner.
    const double inset = picture ? x(30 - picture->size().width) : 0;
    // Top and left insets push the picture down and right: a picture 14 wide in the 30 wide button
    // gives 16 before scaling. The width serves both edges, so this suits a square picture.
    m_closeButton->setImageEdgeInsets(UIEdgeInsetsMake(inset, inset, 0, 0));
    m_closeButton->addTarget(weakAction(this, &IntegralRuleView::deleteRuleView), UIControlEventTouchUpInside);
    m_header->addSubview(m_closeButton);
}

void IntegralRuleView::deleteRuleView()
{
    // This drops the parent's reference; another holder, such as the screen that opened the
    // overlay, still keeps the object alive.
    removeFromSuperview();
}

long IntegralRuleView::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(m_rules.size());
}

std::shared_ptr<UITableViewCell> IntegralRuleView::cellForRowAtIndexPath(UITableView* tableView,
                                                                         const NSIndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<IntegralRuleTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    // The rules don't change after construction, so row indexes stay within the list and no reload
    // is needed.
    cell->setRuleModel(m_rules[static_cast<size_t>(indexPath.row())]);
    return cell;
}

CGFloat IntegralRuleView::heightForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    return IntegralRuleTableViewCell::rowHeight(m_rules[static_cast<size_t>(indexPath.row())]);
}

CGFloat IntegralRuleView::heightForHeaderInSection(UITableView*, long)
{
    return kRuleHeaderHeight;
}

std::shared_ptr<UIView> IntegralRuleView::viewForHeaderInSection(UITableView*, long)
{
    // One view is enough for the single section. In a plain table it stays at the top while rows
    // scroll, which keeps the close button in reach.
    return m_header;
}
