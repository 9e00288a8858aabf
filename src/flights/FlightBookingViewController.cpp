/*
 * Shows a flight's fares in a table under a summary and carries a chosen fare on to the order
 * form. create() stores the input, viewDidLoad builds the views from it, and the table reads its
 * rows straight from the shared flight model. A booking tap comes back from the cell as a row
 * index, which is checked against the fares before the approval check and the push.
 */
#include "flights/FlightBookingViewController.h"

#include "flights/AirTicketOrderViewController.h"
#include "flights/FlightHeadView.h"

#include "NSIndexPath.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "UserRole.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::y;

std::shared_ptr<FlightBookingViewController> FlightBookingViewController::create(Input input)
{
    auto screen = std::make_shared<FlightBookingViewController>();
    screen->m_input = std::move(input);
    // An empty model stands in for a missing one, because the methods below dereference it
    // unchecked; the table then has no rows.
    if (!screen->m_input.flightModel)
        screen->m_input.flightModel = std::make_shared<BookFlightModel>();
    return screen;
}

void FlightBookingViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    layoutAllSubViews();
}

void FlightBookingViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
    // Set on each appearance, giving the two cities joined by a hyphen, such as "北京-上海".
    navigationItem()->setTitleView(
        ViewFactory::label(CGRectMake(0, 0, 150, 44),
                           LabelStyle{UIFont::systemFontOfSize(18), UIColor::whiteColor(), NSTextAlignment::Center, 1},
                           m_input.fromCity + "-" + m_input.toCity));
}

void FlightBookingViewController::layoutAllSubViews()
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    view()->setBackgroundColor(Palette::separatorGrey());
    m_headView = FlightHeadView::create(CGRectMake(0, 0, W, y(133)));
    m_headView->setHeadSubViewWithModel(*m_input.flightModel);
    view()->addSubview(m_headView);
    // The table starts at y(140) while the summary ends at y(133), so a strip of the grey
    // background shows between them. The height takes off the top bars and that same y(140), so
    // both figures must change together.
    m_tableView = UITableView::create(CGRectMake(0, y(140), W, H - Metrics::kTopBarsHeight - y(140)));
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    // An empty footer stops the table from drawing separator lines below the last fare.
    m_tableView->setTableFooterView(UIView::create());
    view()->addSubview(m_tableView);
}

long FlightBookingViewController::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(m_input.flightModel->seatWithPriceItem.size());
}

std::shared_ptr<UITableViewCell> FlightBookingViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                    const NSIndexPath& indexPath)
{
    // The cast gives null both when no cell is waiting and when the cell is of another type;
    // either way a new one is made.
    auto cell = std::dynamic_pointer_cast<FlightBookTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(FlightBookTableViewCell::kIdentifier));
    if (!cell) {
        cell = FlightBookTableViewCell::create();
        // Delegate and rebooking mode are the same for all rows of this screen, so they are set
        // once, when the cell is made.
        cell->setDelegate(weakSelf(this));
        cell->setHaveMeal(m_input.haveMeal);
    }
    // Has to be renewed on reuse, or the book button would report the row the cell showed before.
    cell->index = indexPath.row();
    const auto& seats = m_input.flightModel->seatWithPriceItem;
    if (indexPath.row() >= 0 && indexPath.row() < static_cast<long>(seats.size()))
        cell->setCellSubViewDataWithModel(seats[static_cast<size_t>(indexPath.row())]);
    return cell;
}

CGFloat FlightBookingViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return y(55);
}

void FlightBookingViewController::ChangeBackSignViewBtnClick()
{
    showChangeBackSignView();
}

void FlightBookingViewController::reservationBookBtnClick(long index)
{
    const auto& seats = m_input.flightModel->seatWithPriceItem;
    // The index comes from a cell filled earlier, so it is checked against the list as it is now;
    // for three fares just 0 to 2 go on.
    if (index < 0 || index >= static_cast<long>(seats.size()))
        return;
    const auto profile = AccountManager::signedInUser();
    // Stops company accounts that have not passed approval. Other roles go on, and sign-in is not
    // tested here because the cell does that before it calls.
    if (profile && profile->userRole() == UserRole::Company && !AccountManager::accountPass()) {
        promptMessage(kNotApprovedText);
        return;
    }
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The values are matched by position, and the two cities are both strings, so swapping them
    // would still compile.
    TicketBooking booking{m_input.fromCity, m_input.toCity,      m_input.departure,
                          m_input.haveMeal, m_input.flightModel, seats[static_cast<size_t>(index)]};
    navigation->pushViewController(AirTicketOrderViewController::create(std::move(booking)), true);
}
