/*
 * Declares the controller behind one table that joins a banner, paged products and special themes.
 * The controller is the table's data source and delegate, and it also receives the callbacks of
 * the cells, the section header, the filter lists, the banner and the share view, so taps return
 * here as overrides. Products sit in a PagedList that also holds the page number, whereas themes
 * are a plain vector. The category and sort indices are kept beside them, because a page of
 * products has meaning only for one pair of these choices.
 */
#pragma once

#include "NSNotificationCenter.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "catalogue/AdvertisementViewDlegate.h"
#include "catalogue/FilterView.h"
#include "catalogue/GuaranteeCharacterTableViewCell.h"
#include "catalogue/GuaranteeModel.h"
#include "catalogue/GuaranteeRecommendHeaderView.h"
#include "catalogue/GuaranteeRecommendTableViewCell.h"
#include "catalogue/GuaranteeShareViewDelegate.h"
#include "catalogue/InsuranceCore.h"
#include "catalogue/SpecialThemeModel.h"
#include "ui/BaseViewController.h"
#include "ui/PagedList.h"

#include <memory>
#include <optional>
#include <vector>

// An incomplete type is enough for the pointers, references and shared_ptr members declared here;
// a source file that calls into these classes has to include their headers.
class AdvertisementView;
class GuaranteeShareView;
class UITableView;

// The Guarantee tab: banner carousel, recommended products two to a row with sort and category
// lists, a "查看更多" row for the next page, and the special themes.
class GuaranteeTableViewController : public BaseViewController,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate,
                                     public AdvertisementViewDlegate,
                                     public GuaranteeRecommendTableViewCellDelegate,
                                     public GuaranteeRecommendHeaderViewDelegate,
                                     public FilterViewDelegate,
                                     public GuaranteeCharacterTableViewCellDelegate,
                                     public GuaranteeShareViewDelegate {
public:
    // A shared_ptr owns the controller from its creation, before viewDidLoad can run.
    static std::shared_ptr<GuaranteeTableViewController> create()
    {
        return std::make_shared<GuaranteeTableViewController>();
    }
    // UITableView reuses cells by identifier, so the two kinds need separate names: a cell
    // dequeued under one of them is cast to the class registered for it.
    static constexpr const char* kRecommendCellIdentifier = "recommendCellIdentifier";
    static constexpr const char* kCharacterCellIdentifier = "characterCellIdentifier";
    static constexpr double kBannerHeight = 205;

    GuaranteeTableViewController();
    ~GuaranteeTableViewController() override;

    void viewDidLoad() override;
    // UIKit may call the appear and disappear pair many times for one viewDidLoad, so whatever
    // they do has to bear repetition.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Table.
    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    CGFloat heightForFooterInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView* scrollView) override;

    // Answers of the views.
    void clickedScanViewImage(const CircleImageModel& model) override;
    // A row holds two products, so the index path alone does not identify the one tapped; isLeft
    // completes it.
    void guaranteeRecommendTableViewCell(GuaranteeRecommendTableViewCell* cell, const NSIndexPath& indexPath,
                                         bool isLeft) override;
    // This callback and the category one below have the same signature, so the compiler will not
    // notice if the two are swapped.
    void changeDisplayPriorityInHeaderView(GuaranteeRecommendHeaderView* headerView, CGRect frame,
                                           bool selected) override;
    void changeDisplayCategoryInHeaderView(GuaranteeRecommendHeaderView* headerView, CGRect frame,
                                           bool selected) override;
    // Both filter lists answer through this one method, so the sender has to be identified before
    // selectIndex can be read as a category or as a sort.
    void filterView(FilterView* filterView, long selectIndex) override;
    void scanSepecialTheme(const SpecialThemeModel& model) override;
    void scanShareBtn(const SpecialThemeModel& model) override;
    // The model is optional: a share can be reported with no theme attached, so test it before
    // reading.
    void shareWithTypeAndModel(GuaranteeShareType type, const std::optional<SpecialThemeModel>& model) override;

    // For tests
    const std::vector<GuaranteeModel>& recommendDataSource() const { return m_recommendDataSource.items(); }
    // Returns the live vector, not a copy; references to its elements do not outlive a replacement
    // of the contents.
    const std::vector<SpecialThemeModel>& specialThemeArray() const { return m_specialThemeArray; }

private:
    void prepareData();
    void setupUI();
    void reloadAllData();
    void detectionNetworkState();
    // An empty result stands for a half with no product. With two to a row, five products fill two
    // rows and leave the third with a left half only.
    std::optional<GuaranteeModel> dataModelForRecommendAtIndexPath(const NSIndexPath& indexPath, bool left) const;
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<AdvertisementView>& bannerView() const { return m_bannerView; }
    const std::shared_ptr<GuaranteeShareView>& shareView() const { return m_shareView; }
    // Read from the PagedList, not from a counter kept here, so the page number cannot drift from
    // the items.
    long pageIndex() const { return m_recommendDataSource.currentPage(); }
    long currentCategoryIndex() const { return m_currentCategoryIndex; }
    long currentPriorityIndex() const { return m_currentPriorityIndex; }

    void productsAnswered(const PagedList<GuaranteeModel>::Answer& answer);
    void endRefreshing();
    // Failure arrives through the same call as the data, so the Expected has to be tested before
    // its vector is read; the same holds for showThemes.
    void showBanners(Expected<std::vector<CircleImageModel>> images);
    void showThemes(Expected<std::vector<SpecialThemeModel>> themes);
    // Page number and callback both come from the caller, so this method need not know which page
    // is next or how the reply is stored.
    void loadProductPage(long page, ServiceAnswer<InsuranceCore::ProductPage> answered);
    void hideFilterViews();
    void hidePromptView();
    void pushScreen(const std::shared_ptr<UIViewController>& screen);
    std::shared_ptr<FilterView> makeFilterView(long tag, CGRect frame, const std::vector<std::string>& titles);

    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<AdvertisementView> m_bannerView;
    // The recommended products, page by page for the chosen category and sort: only the latest
    // request's reply is applied, and a failed page is asked again by the next "查看更多".
    PagedList<GuaranteeModel> m_recommendDataSource;
    std::vector<SpecialThemeModel> m_specialThemeArray;
    std::shared_ptr<FilterView> m_priorityFilterView;
    std::shared_ptr<FilterView> m_categoryFilterView;
    std::shared_ptr<GuaranteeRecommendHeaderView> m_tabHeadview;
    std::shared_ptr<UIView> m_promptView;
    std::shared_ptr<GuaranteeShareView> m_shareView;
    long m_currentCategoryIndex = 0;
    // The first sort is index 3, not 0: clearing both indices to 0 would not restore the starting
    // state.
    long m_currentPriorityIndex = 3;
    // Declared last and so destroyed first, while the views and data above still exist. A member
    // added below it would be gone before the tokens are.
    std::vector<NSNotificationCenter::ObserverToken> m_observers;
};
