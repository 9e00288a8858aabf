/*
 * Shows the user's points above a list of goods and leads on to the records, the rules and the
 * exchange form. viewDidLoad() builds the table with its header and asks for the goods;
 * showGoods() stores the answer and reloads. viewWillAppear() relies on the labels made there and
 * fills them from the stored account, and from the second appearance on it also refreshes the
 * goods. A tap in a cell returns through passClickedProductModel(), which opens the form for those
 * goods.
 */
#include "rewards/IntegralViewController.h"
#include "rewards/RewardScreenRoutes.h"

#include "UIBarButtonItem.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "UITableView.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "rewards/ExpenditureRecordViewController.h"
#include "rewards/IntegralCore.h"
#include "rewards/IntegralRuleView.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/OverlayWindow.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;

namespace {

// The header's labels: a scaled system font, the colour and the alignment; any number of lines.
LabelStyle pointsLabelStyle(double size, const UIColor& color, NSTextAlignment alignment = NSTextAlignment::Left)
{
    return LabelStyle{ViewFactory::font(size), color, alignment, 0};
}

} // namespace

void IntegralViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    setTitle("我的积分");
    // This screen's navigation item holds the button, so a strong reference back from its action
    // would keep the screen alive.
    auto records = UIBarButtonItem::initWithTitle("积分明细", UIBarButtonItemStyle::Plain,
                                                  weakAction(this, &IntegralViewController::detailBtnClicked));
    records->setTintColor(UIColor::whiteColor());
    navigationItem()->setRightBarButtonItem(records);
    // The views must exist before the request goes out, since showGoods() reloads the table and
    // viewWillAppear() writes to the header's labels.
    creatSubVies();
    getDateFromService();
}

// The header follows the stored profile each time: after an exchange it shows the lowered figure.
// Coming back (from an exchange, its result or the records) the goods are asked again, so their
// stock is the server's; a failed ask keeps the goods shown.
void IntegralViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
    // False on the first appearance, when viewDidLoad() has just sent the same request; asking
    // here too would double it.
    if (m_appeared)
        IntegralCore::getIntegralProductWithType("0", weakAction(this, &IntegralViewController::goodsAnswered));
    m_appeared = true;
    m_usermodel = AccountManager::signedInUser();
    m_tableView->reloadData();
    const auto available = m_usermodel ? m_usermodel->availableintegral : std::nullopt;
    const auto total = m_usermodel ? m_usermodel->allintegral : std::nullopt;
    // Both a missing user and a profile without the figure end as "0".
    m_availableIntegral->setText(available.value_or("0"));
    m_totalIntegral->setText("总积分：" + total.value_or("0"));
}

// Every size of this screen scales with the width, the vertical ones too.
void IntegralViewController::creatSubVies()
{
    const double W = DesignSpace::screenWidth();
    // The height leaves out the bars at the top, so the end of the list isn't pushed below the
    // screen's edge.
    m_tableView = UITableView::create(CGRectMake(0, 0, W, DesignSpace::screenHeight() - Metrics::kTopBarsHeight),
                                      UITableViewStyle::Plain);
    m_tableView->setBackgroundColor(Palette::separatorGrey());
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setShowsHorizontalScrollIndicator(false);
    m_tableView->registerClass<IntegralTableViewCell>(kCellIdentifier);
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    // A table takes its header's height from the view's frame, so makeTableHeader() has to return
    // it at full size.
    m_tableView->setTableHeaderView(makeTableHeader(W));
    view()->addSubview(m_tableView);
}

std::shared_ptr<UIView> IntegralViewController::makeTableHeader(double W)
{
    // 157 is where the strip ends: it starts at 122 and is 35 high.
    auto header = UIView::create(CGRectMake(0, 0, W, x(157)));
    header->setBackgroundColor(UIColor::whiteColor());
    auto title = ViewFactory::label(CGRectMake(x(10), x(30), W - x(10), x(14)),
                                    pointsLabelStyle(14, Palette::textMain()), "可用积分");
    header->addSubview(title);
    // Starts at 30 + 14 + 23 = 67 and ends at 117, which leaves 5 units above the strip.
    m_availableIntegral = ViewFactory::label(CGRectMake(x(10), CGRectGetMaxY(title->frame()) + x(23), W - x(10), x(50)),
                                             pointsLabelStyle(50, Palette::themeBlue()));
    header->addSubview(m_availableIntegral);

    auto strip = UIView::create(CGRectMake(0, x(122), W, x(35)));
    // The alpha goes into the colour and not the view, so the labels on the strip stay opaque.
    strip->setBackgroundColor(Palette::themeBlue().colorWithAlphaComponent(0.1));
    header->addSubview(strip);
    m_totalIntegral =
        ViewFactory::label(CGRectMake(x(10), 0, W / 2 - x(10), x(35)), pointsLabelStyle(12, Palette::textMain()));
    strip->addSubview(m_totalIntegral);
    // The strip is split at W / 2, and each label keeps 10 units from its outer edge.
    m_ruleLabel = ViewFactory::label(CGRectMake(W / 2, 0, W / 2 - x(10), x(35)),
                                     pointsLabelStyle(12, Palette::priceRed(), NSTextAlignment::Right), "积分使用规则");
    // A UILabel ignores touches by default; without this the tap recognizer would not fire.
    m_ruleLabel->setUserInteractionEnabled(true);
    m_ruleLabel->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(this, &IntegralViewController::ruleTaped)));
    strip->addSubview(m_ruleLabel);
    return header;
}

void IntegralViewController::getDateFromService()
{
    // showGoods() takes this loading sign down again. It expects plain goods, so answer() stands
    // between it and the reply; the quiet refresh tests the Expected itself.
    showLoading();
    IntegralCore::getIntegralProductWithType(
        "0", answer<IntegralCore::Goods>(weakAction(this, &IntegralViewController::showGoods)));
}

void IntegralViewController::showGoods(const std::vector<IntegralModel>& goods)
{
    hideLoading();
    // The list is replaced as a whole, so a refresh adds no duplicates, and it is set before the
    // reload because the data source methods read it.
    m_goodsList = goods;
    m_tableView->reloadData();
}

// The quiet refresh on coming back: a failure leaves the goods as they were, with no toast.
void IntegralViewController::goodsAnswered(const Expected<IntegralCore::Goods>& goods)
{
    if (goods)
        showGoods(*goods);
}

void IntegralViewController::detailBtnClicked()
{
    auto records = ExpenditureRecordViewController::create({.type = ExpenditureRecordTypePoints, .title = "积分明细"});
    if (auto navigation = navigationController())
        navigation->pushViewController(records, true);
}

void IntegralViewController::ruleTaped()
{
    // The rules are asked for at each tap and not kept for the next one.
    showLoading();
    IntegralCore::getIntegralRuleSuccess(
        answer<IntegralCore::Rules>(weakAction(this, &IntegralViewController::showRules)));
}

// The overlay joins the window and dims the whole screen, the navigation bar included.
void IntegralViewController::showRules(const std::vector<IntegralRuleModel>& rules)
{
    hideLoading();
    // The member holds a reference beside the window's, so an overlay that was closed lives on
    // until the next one replaces it or this screen goes.
    m_ruleDetailView = IntegralRuleView::initWithFrame(UIScreen::mainScreen().bounds(), rules);
    if (auto window = overlayWindow())
        window->addSubview(m_ruleDetailView);
}

// Nothing is checked here: the server alone decides whether the points and the stock suffice.
void IntegralViewController::passClickedProductModel(const IntegralModel& model)
{
    // Checked before the form is made, as there would be nothing to push it onto.
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The route spares this screen a dependency on the form's class; when it gives no form, the
    // tap does nothing.
    if (auto form = ScreenRoutes::exchangeAddress.open(model))
        navigation->pushViewController(form, true);
}

long IntegralViewController::numberOfSectionsInTableView(UITableView*)
{
    // Each goods is a section with one row, so that section headers can serve as the gaps between
    // them. The index into the goods is therefore the section: three goods give sections 0 to 2,
    // each with row 0.
    return static_cast<long>(m_goodsList.size());
}

long IntegralViewController::numberOfRowsInSection(UITableView*, long)
{
    return 1;
}

std::shared_ptr<UITableViewCell> IntegralViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                               const NSIndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<IntegralTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    cell->setDelegate(weakSelf(this));
    // Has to run at each dequeue, or a reused cell would go on showing and reporting the goods of
    // another row.
    cell->setModel(m_goodsList[static_cast<size_t>(indexPath.section())]);
    return cell;
}

CGFloat IntegralViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    // Fits the cell's layout: the picture runs from 10 to 110 and leaves 10 units below it.
    return x(120);
}

CGFloat IntegralViewController::heightForHeaderInSection(UITableView*, long)
{
    // Must equal the height of the view made in viewForHeaderInSection().
    return x(10);
}

CGFloat IntegralViewController::heightForFooterInSection(UITableView*, long)
{
    // Without a footer, the header's 10 units are the whole gap between two goods.
    return 0;
}

std::shared_ptr<UIView> IntegralViewController::viewForHeaderInSection(UITableView* tableView, long)
{
    // A new view each time, since one view can't sit in several sections at once. It has the
    // table's background colour, so it reads as empty space.
    auto gap = UIView::create(CGRectMake(0, 0, tableView->bounds().size.width, x(10)));
    gap->setBackgroundColor(Palette::separatorGrey());
    return gap;
}
