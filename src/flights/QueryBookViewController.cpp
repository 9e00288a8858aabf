/*
 * Runs the list of flights for one route and day. Every query starts in reloadFlightBook and its
 * reply arrives in takeFlights, which stores it in m_allDataArr. From that, rebuildList derives
 * the shown rows, m_dataArr, using m_filterDic, m_filter and m_isAscend. A new day or direction
 * therefore asks the server again, while a new sort or filter works on the stored reply. The views
 * must exist before the first query, because it touches the prompt and the table.
 */
#include "flights/QueryBookViewController.h"

#include "flights/AirTicketNetCore.h"
#include "flights/FlightBookingViewController.h"
#include "flights/QueryBookTableCell.h"

#include "NSAttributedString.h"
#include "NSIndexPath.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "UITapGestureRecognizer.h"
#include "WeakSelf.h"
#include "calendar/CalendarViewController.h"
#include "common/NXDates.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

#include <cstdio>

using DesignSpace::x;
using DesignSpace::y;

namespace {

// This and the bottom bar's 50 make up the 90 taken off the table's height in layoutAllSubViews.
constexpr double kDayBarHeight = 40;
constexpr double kBottomBarHeight = 50;
constexpr double kPanelSlideSeconds = 0.3;

// The "yyyy-MM-dd" part of a day text, or nothing when it holds no blank.
std::string queryDayOf(const std::string& departure)
{
    const auto blank = departure.find(' ');
    return blank == std::string::npos ? std::string() : departure.substr(0, blank);
}

} // namespace

// `departure` is expected as a day, a blank and a weekday; queryDayOf cuts it at the blank for the
// request.
std::shared_ptr<QueryBookViewController> QueryBookViewController::create(const std::string& fromCity,
                                                                         const std::string& toCity,
                                                                         const std::string& departure, bool haveMeal)
{
    auto list = std::make_shared<QueryBookViewController>();
    list->m_fromCity = fromCity;
    list->m_toCity = toCity;
    list->m_departure = departure;
    list->m_haveMeal = haveMeal;
    return list;
}

void QueryBookViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Must come before the reload, which uses m_promptView and m_tableView at once.
    layoutAllSubViews();
    reloadFlightBook();
}

void QueryBookViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    layoutNavigation();
}

// Runs on each appearance and makes a new title label, so the current cities and count are written
// into it again.
void QueryBookViewController::layoutNavigation()
{
    m_titleLabel =
        ViewFactory::label(CGRectMake(0, 0, 150, 44),
                           LabelStyle{UIFont::systemFontOfSize(12), UIColor::whiteColor(), NSTextAlignment::Center, 0});
    navigationItem()->setTitleView(m_titleLabel);
    showTopCityWithBookNumber(static_cast<long>(m_dataArr.size()));
    addBackButton();
    // With m_haveMeal set the screen offers no button for the return direction.
    if (m_haveMeal) {
        navigationItem()->setRightBarButtonItem(nullptr);
        return;
    }
    ButtonStyle back = ViewFactory::textButton("查询返程", UIColor::whiteColor(), 15);
    back.font = UIFont::systemFontOfSize(15);
    auto button = ViewFactory::button(CGRectMake(0, 0, 65, 44), back,
                                      weakAction(this, &QueryBookViewController::rightBarBtnClick));
    // Equal and opposite insets move the title 10 to the right without narrowing it.
    button->setTitleEdgeInsets(UIEdgeInsetsMake(0, 10, 0, -10));
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::initWithCustomView(button));
}

void QueryBookViewController::showTopCityWithBookNumber(long count)
{
    // viewDidLoad starts the first query before viewWillAppear creates the label; the count is
    // then shown by layoutNavigation.
    if (!m_titleLabel)
        return;
    const std::string cities = m_fromCity + "-" + m_toCity;
    NSAttributedString title(cities + "\r共" + std::to_string(count) + "条");
    NSAttributes large;
    large.font = UIFont::systemFontOfSize(18);
    // The length is taken from the attributed string because std::string counts bytes: "广州-北京" is
    // 13 bytes in UTF-8 but 5 characters, and the range needs 5. The count line keeps the small
    // font.
    title.addAttributes(large, {0, NSAttributedString(cities).length()});
    m_titleLabel->setAttributedText(title);
}

// The order of addSubview is the stacking order: the dimming view lies over the list and both
// bars, and the filter panel over the dimming view. The children get weak references to this
// controller, which owns them, so no ownership cycle arises.
void QueryBookViewController::layoutAllSubViews()
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    // The content under the opaque bars.
    const double viewHeight = H - Metrics::kTopBarsHeight;

    m_topToolView = BookTopToolView::create(CGRectMake(0, 0, W, kDayBarHeight));
    m_topToolView->setDelegate(weakSelf(this));
    m_topToolView->setDateStr(m_departure);
    view()->addSubview(m_topToolView);

    m_tableView = UITableView::create(CGRectMake(0, kDayBarHeight, W, H - Metrics::kTopBarsHeight - 90));
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    // An empty footer keeps the table from drawing separators below the last row.
    m_tableView->setTableFooterView(UIView::create());
    view()->addSubview(m_tableView);

    m_bottomView = BookBottomView::create(CGRectMake(0, viewHeight - kBottomBarHeight, W, kBottomBarHeight));
    m_bottomView->setDelegate(weakSelf(this));
    view()->addSubview(m_bottomView);

    m_screemView = UIView::create(CGRectMake(0, 0, W, viewHeight));
    m_screemView->setBackgroundColor(Palette::dimBlack());
    m_screemView->setHidden(true);
    m_screemView->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(this, &QueryBookViewController::hiddenScreenDetailView)));
    view()->addSubview(m_screemView);

    // Starts just below the visible content; showing and hiding shift it by its own height.
    m_screemDetail = ScreeningDetailView::create(CGRectMake(0, viewHeight, W, ScreeningDetailView::kPanelHeight));
    m_screemDetail->setDelegate(weakSelf(this));
    view()->addSubview(m_screemDetail);

    // Covers the table and the bottom bar but leaves the day bar free, so another day can still be
    // chosen while it shows.
    m_promptView = UIView::create(CGRectMake(0, kDayBarHeight, W, viewHeight - kDayBarHeight));
    m_promptView->setBackgroundColor(UIColor::whiteColor());
    m_promptView->setHidden(true);
    auto picture = UIImageView::create(CGRectMake(x(173), y(215), x(27), x(27)));
    picture->setImage(UIImage::imageNamed("air_flight_nodata"));
    m_promptView->addSubview(picture);
    m_promptView->addSubview(ViewFactory::label(
        CGRectMake(0, y(269), W, y(30)), ViewFactory::bodyLabel(Palette::textSecondary(), 15, NSTextAlignment::Center),
        "没有找到符合条件的结果"));
    view()->addSubview(m_promptView);
}

void QueryBookViewController::reloadFlightBook()
{
    m_promptView->setHidden(true);
    showLoading();
    // The old rows stay in place during the query, so they must not be tapped while the route or
    // day may already have changed.
    m_tableView->setUserInteractionEnabled(false);
    // The number goes along with the callback, so takeFlights can tell the latest query from those
    // it replaced.
    const auto query = m_latestQuery.next();
    AirTicketNetCore::requestQueryTicket({m_fromCity, m_toCity, queryDayOf(m_departure)},
                                         weakAction(this, &QueryBookViewController::takeFlights, query));
}

void QueryBookViewController::takeFlights(uint64_t query, Expected<FlightListRules::Flights> flights)
{
    // An answer to an earlier day or direction changes nothing.
    if (!m_latestQuery.isLatest(query))
        return;
    // Reached only for the latest query; an outdated reply leaves the table locked and the loading
    // sign up for the one still pending.
    m_tableView->setUserInteractionEnabled(true);
    if (!flights) {
        // The stored flights are kept on failure, and the prompt covers their rows.
        m_promptView->setHidden(false);
        promptFailure(flights.error());
        hideLoading();
        return;
    }
    m_allDataArr = std::move(*flights);
    // Comes before rebuildList, which looks up the chosen airline index in this list.
    m_allAirlines = FlightListRules::getAllAirLines(m_allAirlines, m_allDataArr);
    rebuildList();
    // Depends on the whole reply, not on the filtered rows. When a filter removes every row the
    // table is just empty and the bottom bar stays reachable to change the filter.
    m_promptView->setHidden(!m_allDataArr.empty());
    hideLoading();
}

// Starts from the full reply each time, so loosening a filter brings flights back without a new
// query.
void QueryBookViewController::rebuildList()
{
    m_dataArr = FlightListRules::filterAllFlightArr(m_allDataArr, m_filterDic, m_allAirlines, m_filter, m_isAscend);
    m_tableView->reloadData();
    showTopCityWithBookNumber(static_cast<long>(m_dataArr.size()));
}

void QueryBookViewController::rightBarBtnClick()
{
    // The day stays the same, and a second tap swaps the cities back. The title shows the new
    // direction at once, with the old count until the reply arrives.
    std::swap(m_fromCity, m_toCity);
    showTopCityWithBookNumber(static_cast<long>(m_dataArr.size()));
    reloadFlightBook();
}

long QueryBookViewController::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(m_dataArr.size());
}

std::shared_ptr<UITableViewCell> QueryBookViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<QueryBookTableCell>(
        tableView->dequeueReusableCellWithIdentifier(QueryBookTableCell::kIdentifier));
    // Also covers a dequeued cell of another type, for which the cast gives null.
    if (!cell)
        cell = QueryBookTableCell::create();
    if (indexPath.row() >= 0 && indexPath.row() < static_cast<long>(m_dataArr.size()))
        cell->setCellSubViewWithModel(*m_dataArr[static_cast<size_t>(indexPath.row())]);
    return cell;
}

CGFloat QueryBookViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return y(80);
}

void QueryBookViewController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    auto navigation = navigationController();
    if (!navigation || indexPath.row() < 0 || indexPath.row() >= static_cast<long>(m_dataArr.size()))
        return;
    // Passes the shared flight of the row, so the next screen keeps it alive even if this list is
    // reloaded.
    auto seats = FlightBookingViewController::create({.fromCity = m_fromCity,
                                                      .toCity = m_toCity,
                                                      .departure = m_departure,
                                                      .haveMeal = m_haveMeal,
                                                      .flightModel = m_dataArr[static_cast<size_t>(indexPath.row())]});
    navigation->pushViewController(seats, true);
}

// The day bar calls this with its own new text, so unlike the calendar path it does not set the
// bar again.
void QueryBookViewController::BookTopuploadBookDataWithDatestr(const std::string& dateStr)
{
    m_departure = dateStr;
    reloadFlightBook();
}

void QueryBookViewController::bookTopPushToCalendar()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The calendar holds this callback, so it takes a weak reference and does nothing once the
    // list is gone.
    auto chosen = [weak = weakSelf(this)](const std::shared_ptr<CalendarDayModel>& day) {
        auto self = weak.lock();
        if (!self || !day)
            return;
        // A four-digit year gives 10 characters and the closing zero, which fits in 16.
        char text[16];
        std::snprintf(text, sizeof text, "%lu-%02lu-%02lu", day->year, day->month, day->day);
        // The blank is added even when there is no weekday, because queryDayOf returns an empty
        // day for a text without one.
        self->m_departure = std::string(text) + " " + NXDates::getWeekWithDateStr(text).value_or("");
        self->m_topToolView->setDateStr(self->m_departure);
        self->reloadFlightBook();
    };
    auto calendar = CalendarViewController::create(
        {.selectedDateString = queryDayOf(m_topToolView->dateStr()), .calendarblock = std::move(chosen)});
    navigation->pushViewController(calendar, true);
}

void QueryBookViewController::forScreeningresults(long key, bool isAscend)
{
    // The key must use the numbers of SortKey, 0 to 3. For another number all flights compare
    // equal and keep their order.
    m_filter = static_cast<FlightListRules::SortKey>(key);
    m_isAscend = isAscend;
    rebuildList();
}

// Brings the panel up to date before it slides in. The shift is relative to its present position,
// so each call must be matched by one hiddenScreenDetailView, or the panel would end up a full
// height too far up.
void QueryBookViewController::showScreenDetailView()
{
    m_screemView->setHidden(false);
    if (m_filterDic)
        m_screemDetail->setResultDic(*m_filterDic);
    m_screemDetail->setAirLins(m_allAirlines);
    std::weak_ptr<ScreeningDetailView> panel = m_screemDetail;
    UIView::animateWithDuration(kPanelSlideSeconds, [panel] {
        if (auto shown = panel.lock()) {
            CGRect frame = shown->frame();
            frame.origin.y -= ScreeningDetailView::kPanelHeight;
            shown->setFrame(frame);
        }
    });
}

void QueryBookViewController::hiddenScreenDetailView()
{
    // The dimming view doubles as the open flag: a second close would otherwise push the panel
    // down again.
    if (m_screemView->isHidden())
        return;
    m_screemView->setHidden(true);
    std::weak_ptr<ScreeningDetailView> panel = m_screemDetail;
    UIView::animateWithDuration(kPanelSlideSeconds, [panel] {
        if (auto shown = panel.lock()) {
            CGRect frame = shown->frame();
            frame.origin.y += ScreeningDetailView::kPanelHeight;
            shown->setFrame(frame);
        }
    });
}

// Closes the panel in either case. Without confirmation or a choice, the earlier filter and rows
// stay as they are; otherwise the new choice replaces the whole old one and applies to the stored
// reply.
void QueryBookViewController::showScreenDetailViewWithIsRight(
    bool isRight, const std::optional<FlightListRules::FilterDic>& selectDic)
{
    hiddenScreenDetailView();
    if (!isRight || !selectDic)
        return;
    m_filterDic = *selectDic;
    rebuildList();
}
