/*
 * Shows the outcome of an operation above a list of recommended products and, on back, leads to a
 * screen chosen by the input's returenType. The input is stored before the view loads; loading
 * builds the table with its header and then requests the products, whose answer fills
 * m_insuranceArray and reloads the table. The table callbacks read that array and cope with it
 * being empty. Back pops within the current stack, handing a matching order list the outcome
 * first, or also switches tab, where two of the routes push a new order list after a delay.
 */
#include "catalogue/ExchangeResultViewController.h"
#include "catalogue/CatalogueScreenRoutes.h"

#include "Dispatch.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIScreenEdgePanGestureRecognizer.h"
#include "UITabBarController.h"
#include "UITableView.h"
#include "UITextView.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeNetCore.h"
#include "catalogue/GuaranteeTableViewCell.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const UIColor kDarkText = Palette::textMain();

// An order list the page returns to shows the paid tab after a payment.
void handOutcome(UIViewController& list, bool success)
{
    // A screen that does not implement PaymentOutcomeList is left untouched. A failed outcome is
    // handed over as well, not only a successful one.
    if (auto* orders = dynamic_cast<PaymentOutcomeList*>(&list))
        orders->showPaymentOutcome(PaymentOutcome{success});
}

std::shared_ptr<UITabBarController> tabFrame(const UIViewController& page)
{
    // The callers ask after popping the page, when its own tabBarController may no longer lead to
    // the tabs, so the key window's root is tried first.
    if (auto window = UIApplication::sharedApplication().keyWindow())
        if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(window->rootViewController()))
            return tabs;
    return page.tabBarController();
}

} // namespace

std::shared_ptr<ExchangeResultViewController> ExchangeResultViewController::create(Input input)
{
    auto page = std::make_shared<ExchangeResultViewController>();
    // Must be set before the view loads, because viewDidLoad takes the title from it and
    // makeHeader the picture and texts.
    page->m_input = std::move(input);
    return page;
}

void ExchangeResultViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_input.pageTitle);
    addBackButton();
    buildTable();
    // Comes after buildTable because the answer ends in showRecommendations, which uses
    // m_tableview without a null check.
    requestRecommendations();
    auto pan = UIScreenEdgePanGestureRecognizer::create(weakAction(this, &ExchangeResultViewController::edgePan));
    pan->setEdges(UIRectEdgeLeft);
    pan->setDelegate(weakSelf(this));
    view()->addGestureRecognizer(pan);
}

// The left-edge recognizer has no behaviour of its own.
void ExchangeResultViewController::edgePan() {}

void ExchangeResultViewController::buildTable()
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    m_tableview =
        UITableView::create(CGRectMake(0, 0, screen.size.width, screen.size.height - Metrics::kTopBarsHeight));
    m_tableview->setBackgroundColor(UIColor::whiteColor());
    m_tableview->setShowsVerticalScrollIndicator(false);
    m_tableview->setShowsHorizontalScrollIndicator(false);
    m_tableview->setSectionFooterHeight(0);
    m_tableview->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableview->setDataSource(weakSelf(this));
    m_tableview->setDelegate(weakSelf(this));
    // cellForRowAtIndexPath casts the dequeued cell statically to this class, so the class
    // registered under kCellIdentifier and that cast have to change together.
    m_tableview->registerClass<GuaranteeTableViewCell>(kCellIdentifier);
    // The table takes the height of its header from the view's frame, so makeHeader settles the
    // final height before the view is handed over.
    m_tableview->setTableHeaderView(makeHeader());
    view()->addSubview(m_tableview);
}

std::shared_ptr<UIView> ExchangeResultViewController::makeHeader() const
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto header = UIView::create(CGRectMake(0, 0, width, DesignSpace::x(116)));
    auto picture =
        UIImageView::create(CGRectMake(DesignSpace::x(91), DesignSpace::x(41), DesignSpace::x(34), DesignSpace::x(34)));
    picture->setImage(
        UIImage::imageNamed(m_input.isSuccess ? "userCenter_exchangeSuccess" : "userCenter_exchangeFailed"));
    picture->layer()->setCornerRadius(DesignSpace::x(34) / 2);
    picture->setClipsToBounds(true);
    header->addSubview(picture);

    const CGRect pictureFrame = picture->frame();
    auto headline =
        UILabel::create(CGRectMake(CGRectGetMaxX(pictureFrame) + DesignSpace::x(18), DesignSpace::x(39), 200, 17));
    headline->setTextColor(kDarkText);
    headline->setFont(UIFont::systemFontOfSize(DesignSpace::x(17)));
    headline->setText(m_input.resultAlert);
    header->addSubview(headline);

    const auto& descrip = m_input.resultDescrip;
    const std::string description = descrip ? descrip->string() : std::string();
    // Without a description the headline stands alone and is centred on the picture: 8.5 is half
    // its height of 17. If DesignSpace::x left numbers unchanged, the picture would span 41 to 75
    // with its middle at 58, and the headline 49.5 to 66.5. Returning here also keeps the
    // dereference of descrip below away from a missing value.
    if (NXText::isBlankString(description)) {
        CGRect frame = headline->frame();
        frame.origin.y = CGRectGetMidY(pictureFrame) - 8.5;
        headline->setFrame(frame);
        return header;
    }
    // A first estimate only: it measures the plain string at an unscaled 14, while the view shows
    // the attributed text. The sizeThatFits step further down can raise this height but not lower
    // it.
    const CGSize measured = NXText::sizeOfText(description, UIFont::systemFontOfSize(14),
                                               CGSizeMake(200, std::numeric_limits<double>::max()));
    const CGRect headlineFrame = headline->frame();
    auto text =
        UITextView::create(CGRectMake(headlineFrame.origin.x, CGRectGetMaxY(headlineFrame), 200, measured.height + 8));
    text->setEditable(false);
    text->setSelectable(false);
    text->setUserInteractionEnabled(false);
    text->setTextColor(Palette::textSecondary());
    text->setFont(UIFont::systemFontOfSize(DesignSpace::x(14)));
    text->setAttributedText(*descrip);
    // A description longer than the measure in the plain font (line spacing, a larger scaled
    // font) gets the height it needs, and the header grows to hold it instead of clipping it.
    CGRect textFrame = text->frame();
    textFrame.size.height =
        std::max(textFrame.size.height, text->sizeThatFits(CGSizeMake(200, std::numeric_limits<double>::max())).height);
    text->setFrame(textFrame);
    header->addSubview(text);
    // With unscaled numbers the text starts at 56, below a headline at 39 that is 17 high. A text
    // 80 high ends at 136, so the header grows from 116 to 136; one of up to 60 fits and leaves
    // the header as it is.
    if (CGRectGetMaxY(textFrame) > header->frame().size.height) {
        CGRect headerFrame = header->frame();
        headerFrame.size.height = std::ceil(CGRectGetMaxY(textFrame));
        header->setFrame(headerFrame);
    }
    return header;
}

void ExchangeResultViewController::showRecommendations(const std::vector<GuaranteeModel>& products)
{
    // Replaces the whole list, so the reload must follow at once to keep the table's row count in
    // step with the array.
    m_insuranceArray = products;
    m_tableview->reloadData();
}

void ExchangeResultViewController::requestRecommendations()
{
    GuaranteeNetCore::requestGuaranteeListWithType(0, 0,
                                                   promptingAnswer<std::vector<GuaranteeModel>>(weakAction(
                                                       this, &ExchangeResultViewController::showRecommendations)));
}

long ExchangeResultViewController::numberOfRowsInSection(UITableView*, long)
{
    // Zero until the products arrive; the section title is still shown then, as its height and
    // view do not depend on the array.
    return static_cast<long>(m_insuranceArray.size());
}

std::shared_ptr<UITableViewCell> ExchangeResultViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                     const NSIndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<GuaranteeTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    // The cast turns a negative row into a huge number, so the single comparison below rejects
    // both ends. A row outside the array returns the cell without setting a model.
    const auto row = static_cast<size_t>(indexPath.row());
    if (row < m_insuranceArray.size())
        cell->setModel(m_insuranceArray[row]);
    return cell;
}

CGFloat ExchangeResultViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return DesignSpace::x(128);
}

CGFloat ExchangeResultViewController::heightForHeaderInSection(UITableView*, long)
{
    return DesignSpace::x(50);
}

CGFloat ExchangeResultViewController::heightForFooterInSection(UITableView*, long)
{
    return 0;
}

std::shared_ptr<UIView> ExchangeResultViewController::viewForHeaderInSection(UITableView*, long)
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto header = UIView::create(CGRectMake(0, 0, width, DesignSpace::x(50)));
    header->setBackgroundColor(Palette::lineGrey());
    // The section header is 50 high in design units, matching heightForHeaderInSection: the top 10
    // stay grey as a gap and the white strip fills the other 40. Change the two heights together.
    auto strip = UIView::create(CGRectMake(0, DesignSpace::x(10), width, DesignSpace::x(40)));
    strip->setBackgroundColor(UIColor::whiteColor());
    header->addSubview(strip);
    auto label = UILabel::create(CGRectMake(DesignSpace::x(10), 0, 200, DesignSpace::x(40)));
    label->setTextAlignment(NSTextAlignment::Left);
    label->setTextColor(kDarkText);
    label->setFont(UIFont::systemFontOfSize(DesignSpace::x(14)));
    label->setText("保险产品推荐");
    strip->addSubview(label);
    // Lies on the strip's last point, 39 to 40 in unscaled numbers, and is inset by 10 on both
    // sides.
    auto line =
        UIView::create(CGRectMake(DesignSpace::x(10), DesignSpace::x(40) - 1, width - 2 * DesignSpace::x(10), 1));
    line->setBackgroundColor(Palette::separatorGrey());
    strip->addSubview(line);
    return header;
}

void ExchangeResultViewController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row());
    if (row >= m_insuranceArray.size())
        return;
    auto detail = GuaranteeDetailViewController::create({.model = m_insuranceArray[row]});
    // Only the exact text "0" stops the user with a prompt; a product without the value opens like
    // a purchasable one.
    if (m_insuranceArray[row].ispurchasable.value_or("") == "0") {
        promptMessage("正在努力上线中，敬请期待");
        return;
    }
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}

void ExchangeResultViewController::backButtonClicked(UIButton* sender)
{
    (void)sender;
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The pop may release this page: keep it alive until the route is done.
    auto self = weakSelf(this).lock();
    // Copied so that the lambdas below carry the flag by value and need nothing from this page.
    const bool success = m_input.isSuccess;
    const ExchangeResultReturn route = m_input.returenType;
    switch (route) {
    case ExchangeResultReturn::ReturnTripOrders:
        returnToLowest(route, [success](UIViewController& list) { handOutcome(list, success); });
        break;
    case ExchangeResultReturn::ShowTripOrders:
        showOrderListLater(ScreenRoutes::tripOrders);
        break;
    case ExchangeResultReturn::ReturnPoints:
        returnToLowest(route, nullptr);
        break;
    case ExchangeResultReturn::ShowInsuranceOrders:
        showOrderListLater(ScreenRoutes::insuranceOrders);
        break;
    case ExchangeResultReturn::ReturnInsuranceOrders:
        returnToLowest(route, [success](UIViewController& list) {
            // returnToLowest runs this before it pops, so the list already has the flag and the
            // outcome when it comes back into view.
            list.setHidesBottomBarWhenPushed(true);
            handOutcome(list, success);
        });
        break;
    case ExchangeResultReturn::ReturnHome: {
        // Not animated, because the switch to the first tab follows immediately.
        navigation->popToRootViewControllerAnimated(false);
        if (auto tabs = tabFrame(*this))
            tabs->setSelectedIndex(0);
        break;
    }
    case ExchangeResultReturn::ReturnRoot:
        navigation->popToRootViewControllerAnimated(true);
        break;
    default:
        break;
    }
}

// Pops back to the lowest screen on this stack that answers the route, or, when there is none, one
// screen.
void ExchangeResultViewController::returnToLowest(ExchangeResultReturn route,
                                                  const std::function<void(UIViewController&)>& prepare)
{
    // A copy of the stack, so the loop and the controller passed to the pop do not depend on the
    // list that the pop changes.
    auto navigation = navigationController();
    const auto stack = navigation->viewControllers();
    // Runs from the root upwards and stops at the first match. With root, list A, form, list B and
    // this page, where A and B both answer the route, it returns to A and removes everything above
    // it.
    for (const auto& controller : stack) {
        const auto* target = dynamic_cast<const ResultReturnTarget*>(controller.get());
        if (!target || target->resultReturn() != route)
            continue;
        if (prepare)
            prepare(*controller);
        navigation->popToViewController(controller, true);
        return;
    }
    // No screen answered the route, so prepare has not run and the outcome is handed to nobody.
    navigation->popViewControllerAnimated(true);
}

// Leaves this tab at its root, shows the user centre and, half a second later, pushes a new order
// list onto the user centre's stack.
void ExchangeResultViewController::showOrderListLater(const ScreenRoute<PaymentOutcome>& route)
{
    // Relies on backButtonClicked, which has checked the navigation controller and holds the page
    // alive; the code below still uses members after this pop.
    navigationController()->popToRootViewControllerAnimated(false);
    auto tabs = tabFrame(*this);
    if (!tabs || tabs->viewControllers().empty())
        return;
    // The user centre is taken to be the last tab: with four tabs this is index 3. The empty case
    // has returned above, so the index cannot be negative.
    const long last = static_cast<long>(tabs->viewControllers().size()) - 1;
    tabs->setSelectedIndex(last);
    // Weak, so the waiting block does not keep the stack alive. If the last tab is not a
    // navigation controller the pointer is empty and nothing is pushed later.
    std::weak_ptr<UINavigationController> userCentre =
        std::dynamic_pointer_cast<UINavigationController>(tabs->viewControllers()[static_cast<size_t>(last)]);
    const bool success = m_input.isSuccess;
    // The block keeps only this pointer, so the route must outlive the delay. The ones passed in
    // are namespace-scope objects from ScreenRoutes; a temporary would be gone by then.
    const auto* listRoute = &route;
    dispatch_after(0.5, dispatch_get_main_queue(), [userCentre, success, listRoute] {
        auto stack = userCentre.lock();
        auto list = stack ? listRoute->open(PaymentOutcome{success}) : nullptr;
        if (!list)
            return;
        // Has to be set before the push, which is when the navigation controller reads it.
        list->setHidesBottomBarWhenPushed(true);
        stack->pushViewController(list, false);
    });
}
