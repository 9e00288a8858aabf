/*
 * Shows and drives the flight list screen, and is the one object its child views report to. The
 * table asks it for rows; the day bar, bottom bar and filter panel call it back through their
 * delegate interfaces. The query state is the two cities and the departure string, the view state
 * is a sort key, a direction and optional filter choices, and the flights sit in two separate
 * arrays. An answer enters through takeFlights together with the number of its query.
 */
#pragma once

#include "flights/BookBottomView.h"
#include "flights/BookFlightModel.h"
#include "flights/BookTopToolView.h"
#include "flights/FlightListRules.h"
#include "flights/ScreeningDetailView.h"

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "common/LatestRequest.h"
#include "ui/BaseViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Forward declarations are enough for shared_ptr members; code that calls into the label or the
// table has to include the full headers.
class UILabel;
class UITableView;

// The flights between two cities on one day: the day bar (previous and next day, the calendar), one
// row a flight, the bottom bar's filter panel and sort keys, and "查询返程" for the way back. A
// row opens the flight's seat classes. Only the latest query's answer changes the list.
class QueryBookViewController : public BaseViewController,
                                public UITableViewDataSource,
                                public UITableViewDelegate,
                                public BookTopToolViewDelegate,
                                public BookBottomDelegate,
                                public ScreeningDetailDelegate {
public:
    // `departure`: "yyyy-MM-dd", a blank and the weekday.
    static std::shared_ptr<QueryBookViewController> create(const std::string& fromCity, const std::string& toCity,
                                                           const std::string& departure, bool haveMeal = false);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override { return NavigationBarStyle::theme(); }

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    // BookTopToolViewDelegate
    void BookTopuploadBookDataWithDatestr(const std::string& dateStr) override;
    void bookTopPushToCalendar() override;
    // BookBottomDelegate
    void forScreeningresults(long key, bool isAscend) override;
    // Called by the bottom bar. The similarly named showScreenDetailViewWithIsRight below is the
    // panel's reply, once the user confirms or cancels.
    void showScreenDetailView() override;
    // ScreeningDetailDelegate
    void showScreenDetailViewWithIsRight(bool isRight,
                                         const std::optional<FlightListRules::FilterDic>& selectDic) override;

    // For tests
    const std::string& fromCity() const { return m_fromCity; }
    const std::string& toCity() const { return m_toCity; }
    const std::string& departure() const { return m_departure; }
    // Returns a reference to the live member, so a held reference shows later changes and must not
    // outlive the controller.
    const FlightListRules::Flights& dataArr() const { return m_dataArr; }
    const std::vector<std::string>& allAirlines() const { return m_allAirlines; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }

private:
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<BookBottomView>& bottomView() const { return m_bottomView; }
    // The return trip: the cities swapped, the same day asked again.
    void rightBarBtnClick();

    void layoutNavigation();
    void layoutAllSubViews();
    void showTopCityWithBookNumber(long count);
    void reloadFlightBook();
    // `query` tells which request the answer belongs to. Expected carries either the flights or a
    // failure, so it has to be checked before the flights are read.
    void takeFlights(uint64_t query, Expected<FlightListRules::Flights> flights);
    void rebuildList();
    void hiddenScreenDetailView();

    std::string m_fromCity;
    std::string m_toCity;
    // ShopViewController passes its m_dateString for this. If no weekday was found there, the
    // string is the day followed by a lone blank.
    std::string m_departure;
    bool m_haveMeal = false;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<BookTopToolView> m_topToolView;
    std::shared_ptr<BookBottomView> m_bottomView;
    std::shared_ptr<UIView> m_screemView;
    std::shared_ptr<ScreeningDetailView> m_screemDetail;
    std::shared_ptr<UIView> m_promptView;
    // Held as the enum, while forScreeningresults delivers the key as a plain long, so a
    // conversion lies between the two.
    FlightListRules::SortKey m_filter = FlightListRules::SortKey::None;
    bool m_isAscend = false;
    // Empty differs from a dictionary of zeros: the panel sends nullopt on "取消", but a filled
    // dictionary on "确定" even when no category is restricted.
    std::optional<FlightListRules::FilterDic> m_filterDic;
    FlightListRules::Flights m_allDataArr;
    FlightListRules::Flights m_dataArr;
    std::vector<std::string> m_allAirlines;
    LatestRequest m_latestQuery;
};
