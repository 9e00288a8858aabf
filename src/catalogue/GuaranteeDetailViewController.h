#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "catalogue/GuaranteeDetailProjectView.h"
#include "catalogue/GuaranteeModel.h"
#include "catalogue/GuaranteeShareViewDelegate.h"
#include "catalogue/InsuranceDetailModel.h"
#include "common/LatestRequest.h"
#include "ui/BaseViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class GuaranteeDetailNotesView;
class GuaranteeShareView;
class InsuranceInfoView;
class UIButton;
class UIScrollView;
class UITableView;
class UIWebView;

// One insurance product: its card, the plan rows with the chosen plan's page, clauses and notice,
// favourite and share buttons, and "立即投保", which applies the purchase rules and opens the order
// form with the chosen plan. Besides its table of rows it can lay the product out as one scrolling
// page: the card, plan buttons and the three product pages side by side, which dock under the top
// once the page has scrolled to them.
class GuaranteeDetailViewController : public BaseViewController,
                                      public UITableViewDataSource,
                                      public UITableViewDelegate,
                                      public GuaranteeShareViewDelegate,
                                      public GuaranteeDetailProjectViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "guaranCellId";
    enum class Layout { Table, Scrolling };
    // The product to show (its "id" at least) and the layout the view builds (the table by default).
    struct Input {
        GuaranteeModel model{};
        Layout layout = Layout::Table;
    };
    static std::shared_ptr<GuaranteeDetailViewController> create(Input input);

    GuaranteeDetailViewController();
    ~GuaranteeDetailViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backButtonClicked(UIButton* sender) override;

    void shareWithType(GuaranteeShareType type) override;
    // GuaranteeDetailProjectViewDelegate
    void selectProjectWIthPlanId(const std::string& planId, const std::string& currentTitle) override;

    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    CGFloat heightForFooterInSection(UITableView* tableView, long section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

    // For tests
    Layout layout() const { return m_layout; }
    const std::optional<InsuranceDetailModel>& insuranceModel() const { return m_insuranceModel; }
    const std::string& planId() const { return m_planId; }
    const std::string& planName() const { return m_planName; }
    const std::string& haveYi() const { return m_haveYi; }
    bool showYibao() const { return m_showYibao; }
    double cellheight() const { return m_cellheight; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<InsuranceInfoView>& insuranceInfoView() const { return m_insuranceInfoView; }
    const std::shared_ptr<GuaranteeShareView>& shareView() const { return m_shareView; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<GuaranteeDetailProjectView>& projectView() const { return m_projectView; }
    const std::shared_ptr<GuaranteeDetailNotesView>& projectInfoView() const { return m_projectInfoView; }
    const std::optional<GuaranteeModel>& model() const { return m_model; }

private:
    // Builds the scrolling layout.
    void setupSubviews();

    void handleCollectAction(UIButton* sender);
    void handleShareAction(UIButton* sender);
    void handleBuyGuaranteeAction(UIButton* sender);

    void favoriteRemoved();
    void favoriteAdded(const std::string& favoriteId);
    static std::string currentUserId();
    // The reply's model is moved from: its plan pages may be megabytes.
    void applyDetail(InsuranceDetailModel& detail);
    // The plans the "方案选择" list offers: with the medical-insurance choice, those of the chosen kind.
    std::vector<const InsuranceDetailPlanModel*> offeredPlans() const;
    const InsuranceDetailPlanModel* chosenPlan() const;
    void choosePlan(const InsuranceDetailPlanModel& plan);
    void showPlanPrice();
    void loadPlanPage();
    void chooseMedicalInsurance();
    void choosePlanFromList();
    void openDocument(const std::string& title, const std::string& html);
    void refreshFavoriteState();
    void favoriteStateLoaded(Expected<InsuranceDetailModel> detail);
    void addBuyButton();
    // The scrolling layout: the reply fills the plan buttons and the pages; offsets move the pages.
    void applyDetailToScrollingLayout(const InsuranceDetailModel& detail);
    void observeScrollingLayout();
    void stopObservingScrollingLayout();
    void dockPages();

    std::optional<GuaranteeModel> m_model;
    std::optional<InsuranceDetailModel> m_insuranceModel;
    std::string m_planId;
    std::string m_planName;
    std::string m_haveYi;
    bool m_showYibao = false;
    double m_cellheight = 0;
    std::string m_planPageHTML;
    LatestRequest m_planPage;
    std::shared_ptr<UIWebView> m_planWebView;
    bool m_planPageStarted = false;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<InsuranceInfoView> m_insuranceInfoView;
    std::shared_ptr<UIButton> m_collectBut;
    std::shared_ptr<UIButton> m_buyButton;
    std::shared_ptr<GuaranteeShareView> m_shareView;
    Layout m_layout = Layout::Table;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<GuaranteeDetailProjectView> m_projectView;
    std::shared_ptr<GuaranteeDetailNotesView> m_projectInfoView;
    // Content-offset observations of the scrolling layout while the screen shows.
    std::vector<std::pair<std::weak_ptr<UIScrollView>, uint64_t>> m_offsetObservations;
};
