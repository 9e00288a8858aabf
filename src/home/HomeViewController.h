#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "catalogue/BannerCore.h"
#include "catalogue/CircleImageModel.h"
#include "common/LatestRequest.h"
#include "home/HomeItemTableViewCellDelegate.h"
#include "ui/BaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HomeMenuView;
class UIButton;
class UITableView;

// "首页" (tab 0): the menu pictures in a paged header and two featured rows, "商城精选" and "保障精选",
// each of up to three picture tiles. Pictures open the flight search, a product's detail or a web
// page; a section's "more" button selects the Mall or the Guarantee tab. A visitor not signed in
// when the screen loads gets "登录" in the bar.
class HomeViewController : public BaseViewController,
                           public UITableViewDataSource,
                           public UITableViewDelegate,
                           public HomeItemTableViewCellDelegate {
public:
    static constexpr const char* kCellIdentifier = "homecell";
    static constexpr long kMoreTagBase = 200;

    static std::shared_ptr<HomeViewController> create() { return std::make_shared<HomeViewController>(); }
    HomeViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

    // UITableViewDataSource
    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;
    // HomeItemTableViewCellDelegate
    void didSelectItemWithType(bool isShop, const CircleImageModel& model, long index) override;

    // For tests
    const std::shared_ptr<HomeMenuView>& headerView() const { return m_headerView; }
    const std::vector<CircleImageModel>& shopArr() const { return m_shopArr; }
    const std::vector<CircleImageModel>& guaranteeArr() const { return m_guaranteeArr; }

private:
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    // The three picture lists, asked again.
    void reloadAllData();
    void rightBarBtnClick();
    void moreBtnClick(UIButton* sender);
    void imageClickWithModel(const CircleImageModel& model, long index);
    void pushViewWithModel(const CircleImageModel& model);

    void layoutNavigation();
    void showLoginButtonWhenSignedOut();
    void layoutSubViews();
    void endRefreshing();
    void pushScreen(const std::shared_ptr<UIViewController>& screen);
    void pushFlightSearch();
    // One picture list: applied by `apply` unless a newer request for the same list went out since.
    void requestPictures(BannerCore::PictureList list, size_t slot,
                         std::function<void(HomeViewController& self, std::vector<CircleImageModel> list)> apply);

    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<HomeMenuView> m_headerView;
    // The bar's "登录" button, shown only while nobody is signed in.
    std::shared_ptr<UIButton> m_loginButton;
    std::vector<CircleImageModel> m_shopArr;
    std::vector<CircleImageModel> m_guaranteeArr;
    // The latest request of each list (menu, guarantees, mall).
    LatestRequest m_requests[3];
};
