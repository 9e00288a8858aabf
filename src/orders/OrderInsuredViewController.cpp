/*
 * Shows the persons of one order as table sections and sends surrenders for one or several of
 * them. Creation stores the tab and filters the persons; loading the view then builds the table
 * and, where selecting is offered, the bar beneath it. Cells report taps by section number, and
 * the selection lives in the person list, from which cells and the select-all mark are drawn. Both
 * ways to surrender meet in one alert handler, which checks each person before a single request
 * goes out; success closes the screen.
 */
#include "orders/OrderInsuredViewController.h"

#include "UIAlertView.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "catalogue/InsuranceInfoView.h"
#include "common/Money.h"
#include "common/NXText.h"
#include "orders/FailureOrdersCell.h"
#include "orders/InsuranceOrderCore.h"
#include "orders/InsuranceOrderStatus.h"
#include "orders/OrderInsuranCell.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"

#include <algorithm>

namespace {

// The table's bottom inset is the same 50 points, so the last person can be scrolled clear of the
// bar.
constexpr double kInsuredBarHeight = 50;

std::optional<InsuranceOrderState> stateOf(const InsuredModel& person)
{
    // A person without a status text has no state, just like one whose text yields none; the rules
    // in InsuranceOrderStatus are asked either way.
    return person.policystatus ? InsuranceOrderStatus::fromServerText(*person.policystatus) : std::nullopt;
}

// The one test behind the list filter, the row height and select-all, so these agree on who may be
// surrendered.
bool surrenderable(const InsuredModel& person)
{
    return InsuranceOrderStatus::personMaySurrender(stateOf(person));
}

} // namespace

std::shared_ptr<OrderInsuredViewController> OrderInsuredViewController::create(const Input& input)
{
    auto screen = std::make_shared<OrderInsuredViewController>();
    // The tab has to be stored first, as the next call reads it to filter the persons.
    screen->m_tab = input.tab;
    screen->guaranteeOrderInfoDictionary(input.detail);
    return screen;
}

// Takes over the order's detail and settles which persons the screen holds. From the surrendered
// tab, those who may still surrender are dropped: with three persons of whom one is surrenderable,
// that tab lists two and the other tabs list three.
void OrderInsuredViewController::guaranteeOrderInfoDictionary(const OrderInsuredDetail& detail)
{
    m_showAllSelect = m_tab != InsuranceOrderTab::Surrendered;
    m_insuranceModel = detail.product;
    m_price = detail.price;
    m_insuredArray.clear();
    for (auto person : detail.persons) {
        // Everyone starts unselected, whatever the flag held in the detail.
        person.isShow = false;
        if (m_showAllSelect || !surrenderable(person))
            m_insuredArray.push_back(person);
    }
}

void OrderInsuredViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("订单详情");
    addBackButton();
    layoutAllSubviews();
}

void OrderInsuredViewController::layoutAllSubviews()
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    m_insuranceInfoView = InsuranceInfoView::create(CGRectMake(0, 0, W, 120));
    m_insuranceInfoView->setBackgroundColor(UIColor::whiteColor());
    m_insuranceInfoView->setDetailModel(m_insuranceModel);
    // A record without a price shows a total of 0; the list opens no record whose amount is no money.
    m_insuranceInfoView->showOrderSetPrice(m_price && !m_price->isNegative() ? *m_price : Money(),
                                           static_cast<long>(m_insuredArray.size()));

    // The height leaves out the top bars, as the view begins below them; the bar is placed by the
    // same sum.
    m_tableView = UITableView::create(CGRectMake(0, 0, W, H - Metrics::kTopBarsHeight), UITableViewStyle::Plain);
    m_tableView->setBackgroundColor(Palette::separatorGrey());
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setTableHeaderView(m_insuranceInfoView);
    m_tableView->setContentInset(UIEdgeInsetsMake(10, 0, 50, 0));
    // The table is held by this screen, so weak references back to it avoid an ownership cycle.
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    view()->addSubview(m_tableView);
    // Added after the table so that the bar lies over it.
    if (m_showAllSelect)
        layoutBottomBar();
}

void OrderInsuredViewController::layoutBottomBar()
{
    const double W = DesignSpace::screenWidth();
    auto bar = UIView::create(
        CGRectMake(0, DesignSpace::screenHeight() - Metrics::kTopBarsHeight - kInsuredBarHeight, W, kInsuredBarHeight));
    bar->setBackgroundColor(UIColor::whiteColor());
    // The button carries no picture or title of its own. The mark and the caption are separate
    // views laid over it with interaction off, so taps pass through to it; it covers 13 to 65
    // across.
    m_seletedAllBtn = UIButton::create(CGRectMake(13, (kInsuredBarHeight - 15) / 2, 52, 15));
    m_seletedAllBtn->addTarget(weakAction(this, &OrderInsuredViewController::selectedBtnDidClick),
                               UIControlEventTouchUpInside);
    bar->addSubview(m_seletedAllBtn);
    m_imageView = UIImageView::create(CGRectMake(13, (kInsuredBarHeight - 17) / 2, 17, 17));
    m_imageView->setImage(UIImage::imageNamed("message_manager_normal"));
    m_imageView->setUserInteractionEnabled(false);
    bar->addSubview(m_imageView);
    auto caption = UILabel::create(CGRectMake(34, (kInsuredBarHeight - 17) / 2, 100, 17));
    caption->setText("全选");
    caption->setTextColor(Palette::textMain());
    caption->setFont(UIFont::systemFontOfSize(15));
    caption->setUserInteractionEnabled(false);
    bar->addSubview(caption);
    m_deleteBtn = UIButton::create(CGRectMake(W - 110, 0, 110, kInsuredBarHeight));
    m_deleteBtn->setBackgroundColor(Palette::themeBlue());
    m_deleteBtn->setTitle("退保", UIControlStateNormal);
    m_deleteBtn->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_deleteBtn->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    m_deleteBtn->addTarget(weakAction(this, &OrderInsuredViewController::deleteBtnDidClick),
                           UIControlEventTouchUpInside);
    bar->addSubview(m_deleteBtn);
    view()->addSubview(bar);
}

// --- Table

long OrderInsuredViewController::numberOfSectionsInTableView(UITableView*)
{
    // One section per person, so the section number is the index into m_insuredArray and the
    // header makes the gap between blocks.
    return static_cast<long>(m_insuredArray.size());
}

long OrderInsuredViewController::numberOfRowsInSection(UITableView*, long)
{
    return 1;
}

std::shared_ptr<UITableViewCell> OrderInsuredViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                   const NSIndexPath& indexPath)
{
    const auto& person = m_insuredArray[static_cast<size_t>(indexPath.section())];
    // The state picks the kind of cell, and each kind has its own reuse identifier. The cast gives
    // null when there is nothing to reuse, and a new cell is made.
    if (!InsuranceOrderStatus::personShowsPolicy(stateOf(person))) {
        auto cell = std::dynamic_pointer_cast<FailureOrdersCell>(
            tableView->dequeueReusableCellWithIdentifier(FailureOrdersCell::kIdentifier));
        if (!cell)
            cell = FailureOrdersCell::create();
        cell->setModel(person);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<OrderInsuranCell>(
        tableView->dequeueReusableCellWithIdentifier(OrderInsuranCell::kIdentifier));
    if (!cell)
        cell = OrderInsuranCell::create();
    cell->setModel(person);
    const size_t section = static_cast<size_t>(indexPath.section());
    // The callbacks hold the screen weakly, since it owns the table and thereby the cells. They
    // keep the section number rather than a reference to the person, and test it at the tap
    // because the list can have shrunk since.
    auto weak = weakSelf(this);
    cell->selectBlock = [weak, section](bool selected) {
        auto self = weak.lock();
        if (!self || section >= self->m_insuredArray.size())
            return;
        // Written back to the list because the cell changed its own copy; otherwise the next
        // reload would undo the mark and the surrender would miss it.
        self->m_insuredArray[section].isShow = selected;
        self->updateSelectAllMark();
    };
    cell->surrenderBlock = [weak, section] {
        if (auto self = weak.lock(); self && section < self->m_insuredArray.size())
            self->surrenderWithInsuredModel(self->m_insuredArray[section]);
    };
    cell->checkBlock = [weak, section] {
        if (auto self = weak.lock(); self && section < self->m_insuredArray.size())
            self->checkElectronicInsurancePolicy(self->m_insuredArray[section]);
    };
    return cell;
}

CGFloat OrderInsuredViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    // 142 leaves room for the card's buttons, which end at 135; 112 cuts them off after 12 points.
    return surrenderable(m_insuredArray[static_cast<size_t>(indexPath.section())]) ? 142 : 112;
}

CGFloat OrderInsuredViewController::heightForHeaderInSection(UITableView*, long)
{
    return 10;
}

std::shared_ptr<UIView> OrderInsuredViewController::viewForHeaderInSection(UITableView*, long)
{
    // The same 10 points as the header height above, so the grey fills the gap.
    auto gap = UIView::create(CGRectMake(0, 0, DesignSpace::screenWidth(), 10));
    gap->setBackgroundColor(Palette::separatorGrey());
    return gap;
}

// --- Selecting

void OrderInsuredViewController::updateSelectAllMark()
{
    // Without the bottom bar there is no mark to update.
    if (!m_imageView)
        return;
    // Keeps a list without surrenderable persons from counting as fully selected, since "all"
    // would stay true for it. With two surrenderable persons and one marked, any is true and all
    // is false, so the mark stays empty.
    bool any = false;
    bool all = true;
    for (const auto& person : m_insuredArray)
        if (surrenderable(person)) {
            any = true;
            all = all && person.isShow;
        }
    m_imageView->setImage(UIImage::imageNamed(any && all ? "userCenter_selected" : "message_manager_normal"));
}

void OrderInsuredViewController::selectedBtnDidClick()
{
    // One unmarked surrenderable person is enough to make the tap select; only when all are marked
    // does it clear. With A and B surrenderable, C not, and A marked, the first tap marks A and B
    // and the second clears both.
    bool someUnselected = false;
    for (const auto& person : m_insuredArray)
        someUnselected = someUnselected || (surrenderable(person) && !person.isShow);
    // Select-all marks only the persons a surrender may apply to.
    for (auto& person : m_insuredArray)
        person.isShow = someUnselected && surrenderable(person);
    updateSelectAllMark();
    // The visible cells hold copies, so they have to be filled again to show the new flags.
    m_tableView->reloadData();
}

// --- Surrender

void OrderInsuredViewController::askToSurrender(long tag)
{
    // The answer arrives later in clickedButtonAtIndex; the tag tells it which surrender was asked
    // about.
    auto alert = UIAlertView::create("提示", "确认要退保吗？", weakSelf(this), "取消", {"确定"});
    alert->setTag(tag);
    alert->show();
}

void OrderInsuredViewController::surrenderWithInsuredModel(const InsuredModel& person)
{
    // Kept as a copy, so the answer concerns this person even if the list changes meanwhile.
    m_surrender = person;
    askToSurrender(kSingleSurrenderTag);
}

void OrderInsuredViewController::deleteBtnDidClick()
{
    // The selection is read when the question is confirmed, so an empty one is reported only then.
    askToSurrender(kSeveralSurrenderTag);
}

void OrderInsuredViewController::clickedButtonAtIndex(UIAlertView* alertView, long buttonIndex)
{
    // Index 0 is the cancel button and 1 is "确定".
    if (buttonIndex != 1 || !alertView)
        return;
    std::vector<std::string> numbers;
    std::vector<InsuredModel> persons;
    if (alertView->tag() == kSingleSurrenderTag) {
        if (!m_surrender)
            return;
        persons.push_back(*m_surrender);
    } else {
        for (const auto& person : m_insuredArray)
            if (person.isShow)
                persons.push_back(person);
    }
    // All or nothing: the first refusal is shown and ends the request. If the second of three
    // chosen persons is refused, none of the three is sent.
    for (const auto& person : persons) {
        if (auto refusal = InsuranceOrderStatus::surrenderRefusal(stateOf(person))) {
            promptMessage(*refusal);
            return;
        }
        numbers.push_back(person.epolicyno.value_or(""));
    }
    if (numbers.empty()) {
        promptMessage("请选择要退保的被保险人");
        return;
    }
    sendSurrender(numbers);
}

void OrderInsuredViewController::sendSurrender(const std::vector<std::string>& numbers)
{
    showLoading();
    // The numbers are bound to the success action, so it removes exactly those sent, whatever is
    // marked by then.
    InsuranceOrderCore::returnInsuredPersons(
        numbers, answer<Done>(weakAction(this, &OrderInsuredViewController::surrendered, numbers)));
}

// The surrendered persons leave the list, and the screen closes; the toast stays over the screen
// it returns to, not on this one leaving.
void OrderInsuredViewController::surrendered(const std::vector<std::string>& numbers)
{
    hideLoading();
    promptMessageOnLeaving("成功退保");
    // Searched by number for each removal, as positions shift with every erase; a number no longer
    // in the list is passed over.
    for (const auto& number : numbers) {
        auto& list = m_insuredArray;
        auto found = std::find_if(list.begin(), list.end(),
                                  [&](const InsuredModel& p) { return p.epolicyno.value_or("") == number; });
        if (found != list.end())
            list.erase(found);
    }
    popThisScreen();
}

void OrderInsuredViewController::checkElectronicInsurancePolicy(const InsuredModel& person)
{
    // This return also guards the dereference of the address below.
    if (NXText::isBlankString(person.epolicyurl)) {
        promptMessage("电子保单生成中请稍后...");
        return;
    }
    auto viewer = GuaranteeWebViewController::create({.htmlStr = *person.epolicyurl, .isShare = true});
    // Outside a navigation stack the viewer is simply dropped.
    if (auto navigation = navigationController())
        navigation->pushViewController(viewer, true);
}
