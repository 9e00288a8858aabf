#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "flights/MallActivity.h"
#include "ui/BaseViewController.h"
#include "ui/PagedList.h"

#include <memory>
#include <string>
#include <vector>

class UIButton;
class UITableView;

// "商城" (tab 2): the travel buttons "境内旅行" and "出境旅行" (the outbound page, full screen) over
// the server's travel activities, ten to a page, with pull-to-refresh and load-more. The first row
// opens the flight search; every other row its activity's page.
class NewShopViewController : public BaseViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    using Activities = PagedList<MallActivity>;
    static constexpr long kTravelTagBase = 130;
    static constexpr long kOutboundTag = 131;
    // The outbound travel page, below the server's picture address.
    static constexpr const char* kOutboundPath = "/upload/1474794039971/index.html?pushType=1";

    static std::shared_ptr<NewShopViewController> create() { return std::make_shared<NewShopViewController>(); }
    NewShopViewController();

    void viewDidLoad() override;
    NavigationBarStyle navigationBarStyle() const override;

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

    // For tests
    // The activities shown, in the order received.
    const std::vector<MallActivity>& shopDataArr() const { return m_activities.items(); }
    // The page of the request in flight, else of the last one taken.
    long index() const { return m_activities.currentPage(); }

private:
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    // Asks the first page again (pull-down) or the next one (pull-up).
    void refreshActivities();
    void loadMoreActivities();
    void shopBtnClic(UIButton* sender);
    void pushShopVC();

    void layoutAllSubViews();
    void activitiesAnswered(const Activities::Answer& answer);
    void endRefreshing();
    void pushScreen(const std::shared_ptr<UIViewController>& screen);

    Activities m_activities;
    std::shared_ptr<UITableView> m_tableView;
};
