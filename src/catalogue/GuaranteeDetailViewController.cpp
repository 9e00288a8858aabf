/*
 * Loads one product's detail and keeps the card, the plan rows, the favourite button, sharing and
 * buying in step with it. viewDidLoad builds one of two layouts and then sends the request;
 * applyDetail stores the reply in m_insuranceModel, which the later steps read. The chosen plan is
 * held as an id and looked up in that model when needed, so the id must be set before the price or
 * page is refreshed. Table rows are drawn from the members, so a change to them shows after
 * reloadData. The plan's page reports its height once loaded, and that height sizes its row.
 */
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/CatalogueScreenRoutes.h"

#include "NSAttributedString.h"
#include "NSLog.h"
#include "PurchaseRules.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UITableView.h"
#include "UIWebView.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "catalogue/FavoriteCore.h"
#include "catalogue/GuaranteeDeTableViewCell.h"
#include "catalogue/GuaranteeNetCore.h"
#include "catalogue/GuaranteeShareView.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "catalogue/InsuranceInfoView.h"
#include "catalogue/ProductPurchase.h"
#include "catalogue/ShareRecipe.h"
#include "common/AccountManager.h"
#include "common/NXScreens.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/OverlayWindow.h"
#include "ui/Palette.h"
#include "ui/PersonInfoShadeView.h"

#include <cstdio>

using DesignSpace::x;
using DesignSpace::y;

namespace {

constexpr const char* kWithMedical = "有医保";
constexpr const char* kWithoutMedical = "无医保";

// Only "0" means without medical insurance; a missing or different type counts as with it.
bool withoutMedical(const InsuranceDetailPlanModel& plan)
{
    return plan.plantype.value_or("") == "0";
}

} // namespace

GuaranteeDetailViewController::GuaranteeDetailViewController() = default;

// Only stores the input; views are built in viewDidLoad. The controller has to be owned by a
// shared_ptr because dockPages calls shared_from_this.
std::shared_ptr<GuaranteeDetailViewController> GuaranteeDetailViewController::create(Input input)
{
    auto detail = std::make_shared<GuaranteeDetailViewController>();
    detail->m_model = std::move(input.model);
    detail->m_layout = input.layout;
    return detail;
}

// Covers a controller destroyed without viewWillDisappear having run.
GuaranteeDetailViewController::~GuaranteeDetailViewController()
{
    stopObservingScrollingLayout();
}

// Gives "0" when nobody is signed in, and also when the signed-in user is absent or has no id, so
// requests carry a user id in every case.
std::string GuaranteeDetailViewController::currentUserId()
{
    if (!AccountManager::loginStatus())
        return "0";
    auto user = AccountManager::signedInUser();
    return user && user->userId ? *user->userId : "0";
}

void GuaranteeDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    const double W = UIScreen::mainScreen().bounds().size.width;
    const double H = UIScreen::mainScreen().bounds().size.height;
    view()->setBackgroundColor(UIColor::clearColor());
    m_cellheight = 0;

    // Just one of m_scrollView and m_tableView is created. Later code tests these pointers for
    // null to tell the layouts apart.
    if (m_layout == Layout::Scrolling) {
        setupSubviews();
    } else {
        m_tableView =
            UITableView::create(CGRectMake(0, 0, W, H - Metrics::kTopBarsHeight - y(50)), UITableViewStyle::Grouped);
        m_tableView->setBackgroundColor(Palette::separatorGrey());
        m_tableView->setContentInset(UIEdgeInsetsMake(8, 0, 0, 0));
        m_tableView->setDataSource(weakSelf(this));
        m_tableView->setDelegate(weakSelf(this));
        // Must come before the first reload, because cellForRowAtIndexPath dequeues by this
        // identifier without creating cells itself.
        m_tableView->registerClass<GuaranteeDeTableViewCell>(kCellIdentifier);
        m_tableView->setTableFooterView(UIView::create());
        view()->addSubview(m_tableView);

        m_insuranceInfoView = InsuranceInfoView::create(CGRectMake(0, y(10), W, y(120)));
        m_insuranceInfoView->setBackgroundColor(UIColor::whiteColor());
        m_tableView->setTableHeaderView(m_insuranceInfoView);
        addBuyButton();
    }

    showLoading();
    // Sent after the views exist, since applyDetail uses the card without a null check. A product
    // without an id is requested with an empty one.
    GuaranteeNetCore::requestGuaranteeInsuranceWithProductId(
        m_model ? m_model->ID.value_or("") : "", currentUserId(),
        answer<InsuranceDetailModel>(weakAction(this, &GuaranteeDetailViewController::applyDetail)));
}

// Shared by both layouts. The button's top is where the table or the outer scroll view ends, so
// the two don't overlap.
void GuaranteeDetailViewController::addBuyButton()
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    const double H = UIScreen::mainScreen().bounds().size.height;
    m_buyButton = UIButton::create(CGRectMake(0, H - Metrics::kTopBarsHeight - y(50), W, y(50)));
    m_buyButton->setBackgroundColor(Palette::themeBlue());
    m_buyButton->setTitle("立即投保", UIControlStateNormal);
    m_buyButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_buyButton->titleLabel()->setFont(UIFont::systemFontOfSize(y(14)));
    m_buyButton->addTarget(weakAction(this, &GuaranteeDetailViewController::handleBuyGuaranteeAction),
                           UIControlEventTouchUpInside);
    view()->addSubview(m_buyButton);
}

NavigationBarStyle GuaranteeDetailViewController::navigationBarStyle() const
{
    return NavigationBarStyle::theme(UIFont::systemFontOfSize(19));
}

void GuaranteeDetailViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Without a navigation controller there is no bar to fill; the scroll observations are skipped
    // as well.
    if (!navigationController())
        return;
    setTitle("产品详情");
    addBackButton();

    auto share = UIButton::create(CGRectMake(0, 0, 24, 40));
    share->setImage(UIImage::imageNamed("guarantee_detail_share"), UIControlStateNormal);
    share->addTarget(weakAction(this, &GuaranteeDetailViewController::handleShareAction), UIControlEventTouchUpInside);
    // A new button on every appearance, unselected at first; refreshFavoriteState, called from
    // viewDidAppear, sets its state again.
    m_collectBut = UIButton::create(CGRectMake(0, 0, 24, 40));
    m_collectBut->setImage(UIImage::imageNamed("guarantee_detail_collect"), UIControlStateNormal);
    m_collectBut->setImage(UIImage::imageNamed("guarantee_detail_collected"), UIControlStateSelected);
    m_collectBut->addTarget(weakAction(this, &GuaranteeDetailViewController::handleCollectAction),
                            UIControlEventTouchUpInside);
    // UIKit places the first item outermost, so share sits at the right edge with the favourite
    // button to its left.
    navigationItem()->setRightBarButtonItems(
        {UIBarButtonItem::initWithCustomView(share), UIBarButtonItem::initWithCustomView(m_collectBut)});
    observeScrollingLayout();
}

void GuaranteeDetailViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    stopObservingScrollingLayout();
}

// The user may have signed in or changed the favourite elsewhere since the last appearance, so the
// state is asked for each time.
void GuaranteeDetailViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    refreshFavoriteState();
}

// Sends the same request as viewDidLoad, but its handler takes only the favourite fields, so the
// chosen plan and its loaded page are left alone.
void GuaranteeDetailViewController::refreshFavoriteState()
{
    GuaranteeNetCore::requestGuaranteeInsuranceWithProductId(
        m_model ? m_model->ID.value_or("") : "", currentUserId(),
        weakAction(this, &GuaranteeDetailViewController::favoriteStateLoaded));
}

void GuaranteeDetailViewController::favoriteStateLoaded(Expected<InsuranceDetailModel> detail)
{
    // A failed refresh leaves the button as it was.
    if (!detail || !m_collectBut)
        return;
    // A missing flag counts as not a favourite. If this reply comes before applyDetail has run,
    // only the button changes.
    m_collectBut->setSelected(detail->iscollect.value_or("") == "1");
    // Keep the loaded detail's favourite record in step, so a later tap removes the right one.
    if (m_insuranceModel) {
        m_insuranceModel->iscollect = detail->iscollect;
        m_insuranceModel->collectionId = detail->collectionId;
    }
}

// The reply is moved into the member first; everything after it works on the stored copy, because
// chosenPlan and offeredPlans search there.
void GuaranteeDetailViewController::applyDetail(InsuranceDetailModel& reply)
{
    hideLoading();
    m_insuranceModel = std::move(reply);
    const InsuranceDetailModel& detail = *m_insuranceModel;
    m_showYibao = detail.havaplantype.value_or("") == "1";
    m_insuranceInfoView->setDetailModel(detail);
    if (detail.productplans && !detail.productplans->empty()) {
        const auto& first = detail.productplans->front();
        // The kind follows the first plan, so the type row and the preselected plan agree from the
        // start.
        m_haveYi = first.plantype.value_or("");
        m_planName = "电子保单";
        choosePlan(first);
    }
    if (m_collectBut)
        m_collectBut->setSelected(detail.iscollect.value_or("") == "1");
    // choosePlan reloads the table too, but it isn't called for a product without plans, whose
    // rows still need the reply.
    if (m_tableView)
        m_tableView->reloadData();
    if (m_layout == Layout::Scrolling)
        applyDetailToScrollingLayout(detail);
}

// The pointers lead into m_insuranceModel and last only until it is replaced. With the type choice
// shown and m_haveYi "1", plans of type "1", "0" and none give the first and the third; without
// that choice every plan is offered.
std::vector<const InsuranceDetailPlanModel*> GuaranteeDetailViewController::offeredPlans() const
{
    std::vector<const InsuranceDetailPlanModel*> plans;
    if (!m_insuranceModel || !m_insuranceModel->productplans)
        return plans;
    for (const auto& plan : *m_insuranceModel->productplans)
        if (!m_showYibao || withoutMedical(plan) == (m_haveYi == "0"))
            plans.push_back(&plan);
    return plans;
}

// Returns the first plan with the chosen id, or null before the reply and when no plan matches.
// The pointer leads into m_insuranceModel, so don't keep it across a new reply.
const InsuranceDetailPlanModel* GuaranteeDetailViewController::chosenPlan() const
{
    if (!m_insuranceModel || !m_insuranceModel->productplans)
        return nullptr;
    for (const auto& plan : *m_insuranceModel->productplans)
        if (plan.ID.value_or("") == m_planId)
            return &plan;
    return nullptr;
}

// The id comes first: both calls after it find the plan through chosenPlan and would otherwise
// show the previous one.
void GuaranteeDetailViewController::choosePlan(const InsuranceDetailPlanModel& plan)
{
    m_planId = plan.ID.value_or("");
    showPlanPrice();
    loadPlanPage();
}

void GuaranteeDetailViewController::showPlanPrice()
{
    // The card's price is the chosen plan's first fee tier, so the price shown is the plan bought.
    if (const auto* plan = chosenPlan())
        m_insuranceInfoView->showPlanPrice(*plan);
}

// Prepares the page but doesn't load it. The reload at the end makes cellForRowAtIndexPath put the
// new web view into the row and start loading there.
void GuaranteeDetailViewController::loadPlanPage()
{
    // The scrolling layout shows the plan's page in its pages view instead of a row.
    if (!m_tableView)
        return;
    // With no plan chosen, the product's first plan supplies the page; with no plans at all the
    // page is empty.
    const auto* plan = chosenPlan();
    if (!plan && m_insuranceModel && m_insuranceModel->productplans && !m_insuranceModel->productplans->empty())
        plan = &m_insuranceModel->productplans->front();
    m_planPageHTML = plan ? plan->productplan.value_or("") : "";
    // Makes the serial held by earlier callbacks stale, so a late height from the previous plan's
    // page can't resize the new row.
    m_planPage.next();
    // Shrinks the row to its title height and brings the chevron back until the new page has
    // reported its height.
    m_cellheight = 0;
    m_planWebView = UIWebView::create(CGRectMake(0, y(43), UIScreen::mainScreen().bounds().size.width, 50));
    m_planWebView->scrollView()->setBounces(false);
    m_planPageStarted = false;
    if (m_tableView)
        m_tableView->reloadData();
}

// Section 0 holds the plan choice, 1 the chosen plan's page, 2 the clauses and 3 the notice. The
// row, height and tap methods all rely on this order.
long GuaranteeDetailViewController::numberOfSectionsInTableView(UITableView*)
{
    return 4;
}

// The plan section gains a leading type row when the product has the medical-insurance choice,
// which moves the plan row from 0 to 1.
long GuaranteeDetailViewController::numberOfRowsInSection(UITableView*, long section)
{
    return section == 0 && m_showYibao ? 2 : 1;
}

// Cells are reused between rows, so whatever the plan page row sets (web view, callback, chevron)
// has to be undone for the others.
std::shared_ptr<UITableViewCell> GuaranteeDetailViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                      const NSIndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<GuaranteeDeTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    const bool medicalRow = indexPath.section() == 0 && m_showYibao && indexPath.row() == 0;
    const bool planPageRow = indexPath.section() == 1;
    cell->promptLab()->setHidden(!medicalRow);
    // The plan row's chevron goes once its page has loaded, and stays gone when the row reloads.
    cell->rightButton()->setHidden(planPageRow && m_cellheight > 0);
    // A reused cell may still hold the plan's web view. It gets one of its own before the hiding
    // below, which would otherwise hide the plan's page itself.
    if (!planPageRow && cell->webView() == m_planWebView)
        cell->setWebView(UIWebView::create(CGRectMake(0, y(43), UIScreen::mainScreen().bounds().size.width, 50)));
    if (!planPageRow && cell->webView())
        cell->webView()->setHidden(true);
    // Otherwise a cell that once showed the plan page could still report a height from a row that
    // has none.
    if (!planPageRow)
        cell->setWebFinishLoad(nullptr);
    cell->countLabel()->setText("");
    cell->titleLabel()->setFrame(CGRectMake(x(10), 0, 200, y(40)));
    cell->countLabel()->setFrame(CGRectMake(cell->countLabel()->frame().origin.x, 0, x(150), y(40)));

    if (medicalRow) {
        cell->titleLabel()->setText("方案类型");
        // Blank until the detail is loaded and a plan is chosen, since m_haveYi says nothing
        // definite before that.
        cell->countLabel()->setText(
            m_insuranceModel && !m_planId.empty() ? (m_haveYi == "0" ? kWithoutMedical : kWithMedical) : "");
    } else if (indexPath.section() == 0) {
        cell->titleLabel()->setText("方案选择");
        const auto* plan = chosenPlan();
        cell->countLabel()->setText(plan ? plan->planname.value_or("") : "");
    } else if (planPageRow) {
        cell->titleLabel()->setText("产品方案");
        // One web view per chosen plan moves into whichever cell shows this row; the row grows to
        // the loaded page's height.
        if (m_planWebView && cell->webView() != m_planWebView)
            cell->setWebView(m_planWebView);
        const auto serial = m_planPage.current();
        // Holds the controller weakly, and the serial ties the height to the page it was made for.
        // A reported height of 600 makes the row y(40) + 600 after the reload.
        cell->setWebFinishLoad([weak = weakSelf(this), serial](double height) {
            auto self = weak.lock();
            if (!self || !self->m_planPage.isLatest(serial))
                return;
            self->m_cellheight = height;
            self->m_tableView->reloadData();
        });
        if (cell->webView())
            cell->webView()->setHidden(false);
        // The page starts loading once its cell is its delegate, so the height is reported.
        if (m_planWebView && !m_planPageStarted) {
            // The reload that follows the height comes through here again; without this flag the
            // page would load, report and reload without end.
            m_planPageStarted = true;
            // The text is moved out, as it can be large, and is empty until loadPlanPage fills it
            // for the next plan.
            m_planWebView->loadHTMLString(std::move(m_planPageHTML));
        }
    } else {
        cell->titleLabel()->setText(indexPath.section() == 2 ? "产品条款" : "投保须知");
    }
    return cell;
}

CGFloat GuaranteeDetailViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    if (indexPath.section() == 0 && m_showYibao && indexPath.row() == 0)
        return y(53);
    // Title height alone until the page reports, then title plus page.
    if (indexPath.section() == 1)
        return y(40) + m_cellheight;
    return y(40);
}

CGFloat GuaranteeDetailViewController::heightForHeaderInSection(UITableView*, long)
{
    return y(8);
}

CGFloat GuaranteeDetailViewController::heightForFooterInSection(UITableView*, long)
{
    // A grouped table in UIKit may use its default footer height when given zero, so a tiny
    // positive value keeps the gap closed.
    return 0.01;
}

// Taps do nothing before the detail is loaded, and the plan page row in section 1 has no action.
void GuaranteeDetailViewController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    if (!m_insuranceModel)
        return;
    if (indexPath.section() == 0) {
        if (m_showYibao && indexPath.row() == 0)
            chooseMedicalInsurance();
        else
            choosePlanFromList();
    } else if (indexPath.section() == 2) {
        openDocument("产品条款", m_insuranceModel->productclause.value_or(""));
    } else if (indexPath.section() == 3) {
        openDocument("投保须知", m_insuranceModel->notice.value_or(""));
    }
}

void GuaranteeDetailViewController::chooseMedicalInsurance()
{
    PersonInfoShadeView::showShadeViewWithTitleArray(
        {kWithMedical, kWithoutMedical}, [weak = weakSelf(this)](long index) {
            // The index follows the order of the titles above: 0 is with medical insurance, 1
            // without. Any other index changes nothing.
            auto self = weak.lock();
            if (!self || index < 0 || index > 1)
                return;
            // Set before offeredPlans is called, because that filters by it.
            self->m_haveYi = index == 0 ? "1" : "0";
            // The plan follows the kind: when the chosen plan is of the other kind, the first plan of
            // this kind is chosen (none when the product has no plan of this kind).
            const auto* plan = self->chosenPlan();
            // With a plan of type "1" chosen and index 1 tapped, m_haveYi becomes "0", the kinds
            // differ, and the first plan of type "0" is chosen. A plan already of the tapped kind
            // stays.
            if (!plan || withoutMedical(*plan) != (self->m_haveYi == "0")) {
                auto offered = self->offeredPlans();
                if (offered.empty()) {
                    // The empty id makes handleBuyGuaranteeAction ask for a plan instead of
                    // opening the order form.
                    self->m_planId.clear();
                    self->loadPlanPage();
                } else {
                    self->choosePlan(*offered.front());
                }
            }
            // Needed when the plan already fits: nothing above has reloaded the table then, yet
            // the type row may have changed.
            self->m_tableView->reloadData();
        });
}

// The callback keeps copies of the ids, not the plan pointers, because the detail may be replaced
// while the list is open. Names and ids are filled in the same order, so the tapped index fits
// both.
void GuaranteeDetailViewController::choosePlanFromList()
{
    const auto offered = offeredPlans();
    std::vector<std::string> names;
    std::vector<std::string> ids;
    for (const auto* plan : offered) {
        names.push_back(plan->planname.value_or(""));
        ids.push_back(plan->ID.value_or(""));
    }
    PersonInfoShadeView::showShadeViewWithTitleArray(names, [weak = weakSelf(this), ids](long index) {
        auto self = weak.lock();
        if (!self || index < 0 || static_cast<size_t>(index) >= ids.size())
            return;
        self->m_planId = ids[static_cast<size_t>(index)];
        // Looks the id up again in the detail as it is at the time of the tap.
        if (const auto* plan = self->chosenPlan())
            self->choosePlan(*plan);
        self->m_tableView->reloadData();
    });
}

void GuaranteeDetailViewController::openDocument(const std::string& title, const std::string& html)
{
    auto page = GuaranteeWebViewController::create({.titleStr = title, .htmlStr = html});
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
}

// Signing in comes first, then a loaded detail is needed; the flag in the model, not the button's
// look, decides between adding and removing.
void GuaranteeDetailViewController::handleCollectAction(UIButton*)
{
    if (!NXScreens::loginStateHandlingWithView(view()))
        return;
    if (!m_insuranceModel)
        return;
    if (m_insuranceModel->iscollect.value_or("") == "1") {
        // Removal goes by the favourite record's id, not the product's. favoriteAdded and
        // favoriteStateLoaded keep that id current.
        FavoriteCore::batchDeleteFavorite(
            {m_insuranceModel->collectionId.value_or("")},
            promptingAnswer<Done>(weakAction(this, &GuaranteeDetailViewController::favoriteRemoved)));
        return;
    }
    FavoriteCore::addToFavorite(
        m_insuranceModel->ID.value_or(""),
        promptingAnswer<std::string>(weakAction(this, &GuaranteeDetailViewController::favoriteAdded)));
}

void GuaranteeDetailViewController::favoriteRemoved()
{
    if (m_collectBut)
        m_collectBut->setSelected(false);
    // With the flag at "0" the next tap adds again, and favoriteAdded then overwrites the old
    // record id.
    if (m_insuranceModel)
        m_insuranceModel->iscollect = "0";
    promptMessage("成功取消收藏");
}

void GuaranteeDetailViewController::favoriteAdded(const std::string& favoriteId)
{
    if (m_collectBut)
        m_collectBut->setSelected(true);
    if (m_insuranceModel) {
        m_insuranceModel->iscollect = "1";
        // The new record's id is needed for a removal on the next tap, without waiting for a
        // refresh.
        m_insuranceModel->collectionId = favoriteId;
    }
    promptMessage("成功添加到收藏");
}

void GuaranteeDetailViewController::handleShareAction(UIButton*)
{
    // The panel covers the whole window, bars and buttons included: nothing under it answers.
    auto window = overlayWindow();
    if (!window)
        return;
    // Kept in a member so that shareWithType can take the panel down again.
    m_shareView = GuaranteeShareView::initWithFrame(window->bounds());
    m_shareView->setDelegate(weakSelf(this));
    window->addSubview(m_shareView);
}

void GuaranteeDetailViewController::shareWithType(GuaranteeShareType type)
{
    // The panel goes first, whatever follows, so the prompt for a detail that hasn't loaded isn't
    // left beneath it.
    if (m_shareView) {
        m_shareView->removeFromSuperview();
        m_shareView = nullptr;
    }
    if (!m_insuranceModel) {
        promptMessage("请稍后");
        return;
    }
    const auto& detail = *m_insuranceModel;
    ShareRecipe::Content content;
    content.link = detail.reserved2.value_or("");
    content.title = detail.productname.value_or("");
    content.text = detail.productspecialty.value_or("");
    content.sinaResourceType = SocialShareKit::URLResourceType::Default;
    if (type == GuaranteeShareType::WechatTimeline) {
        // The first plan's first fee tier in whole yuan; a fee that is no price leaves the amount out,
        // as the product card does.
        std::optional<Money> fee;
        // Each level may be missing, so plans and fee tiers are checked for presence and content
        // before front() is called on them.
        if (detail.productplans && !detail.productplans->empty() && detail.productplans->front().timecosts &&
            !detail.productplans->front().timecosts->empty())
            fee = detail.productplans->front().timecosts->front().fee();
        char amount[32] = "";
        // Rounds to whole yuan: 12860 cents is 128.6 and gives "129", so the title ends in "
        // 129元起".
        if (fee)
            std::snprintf(amount, sizeof amount, "%.0f", static_cast<double>(fee->cents()) / 100.0);
        content.title += " " + std::string(amount) + "元起";
    } else if (type == GuaranteeShareType::Sina) {
        // For this type the text is the product name directly followed by the link, replacing the
        // product's selling points.
        content.text = detail.productname.value_or("") + content.link;
    }
    ShareRecipe::shareFrom(type, content, *this);
}

// The checks run in a fixed order: signed in, plan chosen, purchase rules, order form. The first
// that fails ends the attempt.
void GuaranteeDetailViewController::handleBuyGuaranteeAction(UIButton*)
{
    if (!NXScreens::loginStateHandlingWithView(view()))
        return;
    if (m_planId.empty() || !m_insuranceModel) {
        promptMessage("请选择保险方案");
        return;
    }
    const auto user = AccountManager::signedInUser();
    const auto role = user ? user->userRole() : std::nullopt;
    // accountPass is asked for only when the role is Company; for other roles, or none, the
    // argument is false.
    if (auto refusal = PurchaseRules::refusal(m_insuranceModel->producttypeid.value_or(""), role,
                                              role == UserRole::Company && AccountManager::accountPass())) {
        promptMessage(*refusal);
        return;
    }
    auto order = ScreenRoutes::orderForm.open(ProductPurchase{*m_insuranceModel, m_haveYi, m_planId, "电子保单"});
    if (!order)
        return;
    if (auto navigation = navigationController())
        navigation->pushViewController(order, true);
}

// Goes back to the first screen of the navigation stack, not just one level up.
void GuaranteeDetailViewController::backButtonClicked(UIButton*)
{
    if (auto navigation = navigationController())
        navigation->popToRootViewControllerAnimated(true);
}
