/*
 * Runs a screen made of a two-figure header above a short table, where each tile and row opens
 * another screen. viewDidLoad sets the row titles and builds the table with its header;
 * viewWillAppear then writes the figures into that header, so it depends on the load having
 * happened. Row taps arrive through the table delegate and tile taps through the header delegate,
 * and both end in push.
 */
#include "rewards/MyWalletViewController.h"

#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "rewards/CardOutline.h"
#include "rewards/ExpenditureRecordViewController.h"
#include "rewards/IntegralViewController.h"
#include "rewards/MyBalanceViewController.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

namespace {
constexpr double kWalletOutlineWidth = 1;
} // namespace

void MyWalletViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("我的钱包");
    view()->setBackgroundColor(UIColor::whiteColor());
    // The order matters: didSelectRowAtIndexPath takes row 0 as expenditure and any other row as
    // refund, whatever the title says.
    m_titleArray = {"支出记录", "退款记录"};
    loadMainTableView();
}

// The points figure is read again each time, so an exchange shows on return; a profile without it
// leaves the figure empty.
void MyWalletViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
    const auto profile = AccountManager::signedInUser();
    m_tableHeaderView->points()->setText(profile ? profile->availableintegral.value_or("") : "");
    // Replaces the "¥ 0" that the header starts with. The amount comes from the balance screen's
    // stored value, not from the profile read above.
    m_tableHeaderView->balace()->setText("¥ " + MyBalanceViewController::storedBalance());
}

void MyWalletViewController::loadMainTableView()
{
    m_myWalletTableView = UITableView::create(view()->bounds(), UITableViewStyle::Grouped);
    m_myWalletTableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_myWalletTableView->registerClass<UITableViewCell>(kCellIdentifier);
    // The controller owns the table, so the table gets weak references back; strong ones would
    // form a cycle that keeps both alive.
    m_myWalletTableView->setDataSource(weakSelf(this));
    m_myWalletTableView->setDelegate(weakSelf(this));
    m_tableHeaderView =
        MyWalletTableHeaderView::initWithFrame(CGRectMake(0, 0, DesignSpace::screenWidth(), DesignSpace::y(114)));
    m_tableHeaderView->setHeaderDelegate(weakSelf(this));
    m_myWalletTableView->setTableHeaderView(m_tableHeaderView);
    view()->addSubview(m_myWalletTableView);
}

long MyWalletViewController::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(m_titleArray.size());
}

// A row: its title on the left, the arrow on the right.
std::shared_ptr<UITableViewCell> MyWalletViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                               const NSIndexPath& indexPath)
{
    // A dequeued cell may have served another row, so its text, font, colour and accessory are set
    // each time.
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->textLabel()->setText(m_titleArray[static_cast<size_t>(indexPath.row())]);
    cell->textLabel()->setFont(ViewFactory::font(15));
    cell->textLabel()->setTextColor(Palette::textMain());
    // A view can have only one superview, so each cell needs an arrow of its own.
    auto arrow = UIImageView::create(CGRectMake(0, 0, 6, 10));
    arrow->setImage(UIImage::imageNamed("userCenter_rightIcon"));
    cell->setAccessoryView(arrow);
    return cell;
}

void MyWalletViewController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    // Row 0 opens the expenditure list titled "支出记录", row 1 the refund list titled "退款记录".
    auto records = ExpenditureRecordViewController::create(
        {.type = indexPath.row() == 0 ? ExpenditureRecordTypeExpenditure : ExpenditureRecordTypeRefund,
         .title = m_titleArray[static_cast<size_t>(indexPath.row())]});
    push(records);
}

CGFloat MyWalletViewController::heightForHeaderInSection(UITableView*, long)
{
    // Leaves a gap between the tiles and the first row.
    return DesignSpace::y(10);
}

void MyWalletViewController::willDisplayCell(UITableView* tableView, const std::shared_ptr<UITableViewCell>& cell,
                                             const NSIndexPath& indexPath)
{
    // Just the first row passes true, which lets the outline treat the top of the card differently
    // from the row below.
    if (tableView == m_myWalletTableView.get() && cell)
        CardOutline::outlineCell(*cell, indexPath.row() == 0, kWalletOutlineWidth);
}

void MyWalletViewController::myWalletTableHeaderView(MyWalletTableHeaderView*, bool isBalance)
{
    if (isBalance)
        push(MyBalanceViewController::create());
    else
        push(IntegralViewController::create());
}

void MyWalletViewController::push(const std::shared_ptr<UIViewController>& screen)
{
    // Outside a navigation controller a tap has no effect.
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}
