/*
 * Gives a screen its view on first use, passes appearance calls down to its children, and shows or
 * dismisses modal screens in the presenter's window. Presenting and dismissing both work in two
 * halves. The first changes links and views and stores a transition in the presenter's
 * m_pendingPresentation; the second, found again by the transition's id, sends the did-calls and
 * the completion. A presenter has room for one transition, so a new presentation or dismissal
 * first completes the pending one. Links between presenter and presented sit on topmost ancestors,
 * which is why the lookups climb through the parents.
 */
#include "UIViewController.h"

#include "GroupBackingStore.h"
#include "MemoryRelease.h"
#include "NSLog.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "UITabBarController.h"
#include "UITabBarItem.h"
#include "UIView.h"
#include "UIWindow.h"

#include <algorithm>
#include <map>

namespace {

// How long a modal presentation or dismissal takes on the run loop's clock.
constexpr double kPresentationDuration = 0.4;

uint64_t nextTransitionId()
{
    static uint64_t id = 0;
    // The first id is 1, and one counter serves every presenter, so a late animation end cannot
    // match a newer transition.
    return ++id;
}

// Runs `animations` inside an animation of `duration` (its completion calling `done`), or both
// at once without animation.
void runTransition(bool animated, double duration, const std::function<void()>& animations, std::function<void()> done)
{
    // Here `done` runs before this function returns, so callers must have stored their pending
    // transition beforehand.
    if (!animated) {
        animations();
        done();
        return;
    }
    UIView::animateWithDuration(duration, animations, [done = std::move(done)](bool) { done(); });
}

} // namespace

std::shared_ptr<UIViewController> UIViewController::create()
{
    // Shared ownership is needed from the start: shared_from_this throws and weak_from_this is
    // empty for a controller no shared_ptr holds.
    return std::make_shared<UIViewController>();
}

UIViewController::UIViewController() = default;

UIViewController::~UIViewController()
{
    // The view may be held elsewhere, by a superview for one, and outlive its controller, so its
    // way back is cleared.
    if (m_view)
        m_view->setViewController({});
}

// View

const std::shared_ptr<UIView>& UIViewController::view()
{
    // The flag stops recursion: a loadView override that asks for view() before setting one gets
    // nullptr instead of starting another load.
    if (!m_view && !m_loadingView) {
        m_loadingView = true;
        loadView();
        // An override of loadView may have set no view; a plain one takes its place, so
        // viewDidLoad finds a view.
        if (!m_view)
            setView(UIView::create(UIScreen::mainScreen().bounds()));
        m_loadingView = false;
        // m_view is set by now, so view() called from viewDidLoad returns at once. After
        // setView(nullptr), the next view() loads again and viewDidLoad runs again.
        viewDidLoad();
    }
    return m_view;
}

void UIViewController::setView(std::shared_ptr<UIView> view)
{
    if (m_view == view)
        return;
    // The old view lets go of this controller before the new one is tied to it, so two views do
    // not name the same controller.
    if (m_view)
        m_view->setViewController({});
    m_view = std::move(view);
    if (m_view)
        m_view->setViewController(weak_from_this());
}

void UIViewController::loadView()
{
    auto view = UIView::create(UIScreen::mainScreen().bounds());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setView(std::move(view));
}

// Appearance

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated)
{
    // The hooks below may drop the last outside reference to this controller; the lock holds it
    // until the children are told.
    auto keepAlive = weak_from_this().lock();
    if (isAppearing) {
        // A screen on its way out counts as not visible, so it can turn round: Appeared,
        // begin(false) gives Disappearing, begin(true) gives Appearing, and viewDidDisappear is
        // not sent.
        if (isVisible())
            return;
        // The view loads before the state changes, so viewDidLoad still sees isVisible() false,
        // while viewWillAppear sees it true.
        loadViewIfNeeded();
        m_appearance = UIViewControllerAppearance::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (!isVisible())
            return;
        m_appearance = UIViewControllerAppearance::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    // The list is built after this controller's own hook, so children added there are told too,
    // and it is a copy, so a child's hook may change m_children.
    for (auto& child : childViewControllersForAppearance())
        child->beginAppearanceTransition(isAppearing, animated);
}

void UIViewController::endAppearanceTransition()
{
    auto keepAlive = weak_from_this().lock();
    if (m_appearance == UIViewControllerAppearance::Appearing) {
        m_appearance = UIViewControllerAppearance::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == UIViewControllerAppearance::Disappearing) {
        m_appearance = UIViewControllerAppearance::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        // No transition was begun, so the children are left alone as well.
        return;
    }
    // The list is taken afresh: a child added since the beginning has no transition open and
    // returns without a did-call.
    for (auto& child : childViewControllersForAppearance())
        child->endAppearanceTransition();
}

std::vector<std::shared_ptr<UIViewController>> UIViewController::childViewControllersForAppearance() const
{
    std::vector<std::shared_ptr<UIViewController>> shown;
    if (!m_view)
        return shown;
    for (const auto& child : m_children) {
        // Reads m_view directly, since view() would load the view of a child that has not been
        // shown.
        if (child->m_view && child->m_view->isDescendantOfView(m_view.get()))
            shown.push_back(child);
    }
    return shown;
}

// Bars

void UIViewController::setTitle(const std::string& title)
{
    // Stored first, because the two getters below take m_title when they make their item.
    m_title = title;
    navigationItem()->setTitle(title);
    tabBarItem()->setTitle(title);
}

const std::shared_ptr<UINavigationItem>& UIViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = std::make_shared<UINavigationItem>(m_title);
    return m_navigationItem;
}

const std::shared_ptr<UITabBarItem>& UIViewController::tabBarItem()
{
    if (!m_tabBarItem) {
        m_tabBarItem = std::make_shared<UITabBarItem>();
        m_tabBarItem->setTitle(m_title);
    }
    return m_tabBarItem;
}

void UIViewController::setTabBarItem(std::shared_ptr<UITabBarItem> item)
{
    // Setting nullptr drops the item; the next tabBarItem() makes a new one titled with m_title.
    m_tabBarItem = std::move(item);
    if (auto tabs = tabBarController())
        tabs->updateTabBarItems();
}

void UIViewController::setEdgesForExtendedLayout(unsigned edges)
{
    if (m_edgesForExtendedLayout == edges)
        return;
    m_edgesForExtendedLayout = edges;
    // The parent's view is asked to lay out again only if it is loaded, as calling view() would
    // otherwise load it.
    if (auto parent = parentViewController(); parent && parent->isViewLoaded())
        parent->view()->setNeedsLayout();
}

void UIViewController::setExtendedLayoutIncludesOpaqueBars(bool includes)
{
    if (m_extendedLayoutIncludesOpaqueBars == includes)
        return;
    m_extendedLayoutIncludesOpaqueBars = includes;
    if (auto parent = parentViewController(); parent && parent->isViewLoaded())
        parent->view()->setNeedsLayout();
}

// Family

std::shared_ptr<UINavigationController> UIViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller does not find itself.
    for (auto ancestor = parentViewController(); ancestor; ancestor = ancestor->parentViewController()) {
        if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(ancestor))
            return navigation;
    }
    return nullptr;
}

std::shared_ptr<UITabBarController> UIViewController::tabBarController() const
{
    for (auto ancestor = parentViewController(); ancestor; ancestor = ancestor->parentViewController()) {
        if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(ancestor))
            return tabs;
    }
    return nullptr;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const
{
    for (const UIViewController* c = this; c;) {
        // For a screen inside a navigation controller that A presents, the first turn finds no
        // link and the second, on the navigation controller, gives A.
        if (auto presenter = c->m_presenting.lock())
            return presenter;
        auto parent = c->m_parent.lock();
        c = parent.get();
    }
    return nullptr;
}

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const
{
    for (const UIViewController* c = this; c;) {
        if (c->m_presented)
            return c->m_presented;
        auto parent = c->m_parent.lock();
        c = parent.get();
    }
    return nullptr;
}

void UIViewController::addChildViewController(std::shared_ptr<UIViewController> child)
{
    if (!child || child.get() == this || child->parentViewController().get() == this)
        return;
    // The child leaves its former parent first, so it is not in two lists of children at once.
    if (child->parentViewController())
        child->removeFromParentViewController();
    // Called before the link is made: parentViewController() is still null inside this hook.
    child->willMoveToParentViewController(this);
    m_children.push_back(child);
    child->m_parent = std::static_pointer_cast<UIViewController>(shared_from_this());
}

void UIViewController::removeFromParentViewController()
{
    auto parent = m_parent.lock();
    if (!parent)
        return;
    // The parent's list may hold the last reference to this controller, and erasing it would
    // destroy the object before the hook below runs.
    auto keepAlive = weak_from_this().lock();
    std::erase_if(parent->m_children, [&](const auto& c) { return c.get() == this; });
    m_parent.reset();
    didMoveToParentViewController(nullptr);
}

void UIViewController::setParentOf(UIViewController& child, UIViewController* parent)
{
    // The link goes to `parent`, whichever controller this is called on; a shared_ptr must own
    // `parent`, or shared_from_this throws.
    if (parent)
        child.m_parent = std::static_pointer_cast<UIViewController>(parent->shared_from_this());
    else
        child.m_parent.reset();
}

// Presentation

bool UIViewController::presentsOverPresenter() const
{
    // Every other style, PageSheet and Popover included, counts as covering the presenter, which
    // is then hidden.
    return m_modalPresentationStyle == UIModalPresentationStyle::OverFullScreen ||
           m_modalPresentationStyle == UIModalPresentationStyle::OverCurrentContext;
}

std::shared_ptr<UIViewController> UIViewController::presentationRoot()
{
    auto root = std::static_pointer_cast<UIViewController>(shared_from_this());
    while (auto parent = root->parentViewController())
        root = parent;
    return root;
}

void UIViewController::presentViewController(std::shared_ptr<UIViewController> controller, bool animated,
                                             Completion completion)
{
    // On this and the other early returns below, the completion is not called.
    if (!controller || controller.get() == this)
        return;
    auto presenter = presentationRoot();
    // Comes before the check of m_presented, because the completion it runs may itself present or
    // dismiss.
    presenter->completePendingPresentation();
    if (presenter->m_presented) {
        NSLog(std::string("Attempt to present ") + controller->typeName() + " on " + presenter->typeName() +
              ", which is already presenting " + presenter->m_presented->typeName());
        return;
    }
    if (controller->m_presenting.lock() || controller->parentViewController()) {
        NSProgrammerError(std::string("Attempt to present ") + controller->typeName() +
                          ", which is already shown elsewhere");
        return;
    }
    UIWindow* window = presenter->m_view ? presenter->m_view->window() : nullptr;
    if (!window) {
        NSLog(std::string("Attempt to present ") + controller->typeName() + " on " + presenter->typeName() +
              ", whose view is not in the window hierarchy");
        return;
    }
    // Both links are set before view() may load the view, so viewDidLoad can already find its
    // presenter.
    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    const bool covers = !controller->presentsOverPresenter();
    // Read before the appearance calls, which change isVisible(). An off-screen presenter means
    // that neither controller gets them, now or at the end.
    const bool onScreen = presenter->isVisible();

    const auto& view = controller->view();
    const CGRect area = window->bounds();
    view->setFrame(area);
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    window->addSubview(view);
    if (covers && onScreen)
        presenter->beginAppearanceTransition(false, animated);
    if (onScreen)
        controller->beginAppearanceTransition(true, animated);
    // A covered presenter hides once the new screen has risen over it.
    if (covers && !animated)
        presenter->m_view->setHidden(true);

    auto transition = std::make_unique<PresentationTransition>();
    transition->id = nextTransitionId();
    transition->coversPresenter = covers;
    transition->presenterAppearance = onScreen;
    transition->top = controller;
    transition->completion = std::move(completion);
    const uint64_t id = transition->id;
    // Must be stored before runTransition: without animation, finishPresentation runs inside that
    // call and looks for this id.
    presenter->m_pendingPresentation = std::move(transition);
    std::weak_ptr<UIViewController> weakPresenter = presenter;
    // A screen rises from the bottom edge; a cross-dissolving one (an alert) fades in.
    const bool fades = controller->m_modalTransitionStyle == UIModalTransitionStyle::CrossDissolve;
    // Its dismissal slides it away whole: a picture of it is made ready while it rests.
    GroupBackingStore::setReadyToMove(*view, !fades);
    if (animated) {
        // The starting state must not be animated itself. In a window 568 high, the view jumps to
        // 568 below its place and then rises to 0.
        UIView::performWithoutAnimation([&] {
            if (fades)
                view->setAlpha(0);
            else
                view->setTransform(CGAffineTransformMakeTranslation(0, area.size.height));
        });
    }
    runTransition(
        animated, kPresentationDuration,
        [&] {
            view->setAlpha(1);
            view->setTransform(CGAffineTransformIdentity);
        },
        [weakPresenter, id] {
            if (auto p = weakPresenter.lock())
                p->finishPresentation(id);
        });
}

void UIViewController::finishPresentation(uint64_t id)
{
    // Ignores a late animation end: if transition 3 was completed early, its callback finds
    // nothing pending, or a newer id such as 4.
    if (!m_pendingPresentation || m_pendingPresentation->id != id || m_pendingPresentation->dismissing)
        return;
    auto keepAlive = weak_from_this().lock();
    // Taken out before any callback, so a hook or completion that presents again finds the slot
    // free.
    auto transition = std::move(m_pendingPresentation);
    if (transition->coversPresenter && m_view && m_presented == transition->top)
        m_view->setHidden(true);
    if (transition->presenterAppearance) {
        if (transition->coversPresenter)
            endAppearanceTransition();
        transition->top->endAppearanceTransition();
    }
    if (transition->completion)
        transition->completion();
}

void UIViewController::dismissViewControllerAnimated(bool animated, Completion completion)
{
    auto root = presentationRoot();
    // What the root presents goes first; a root presenting nothing is dismissed by its own
    // presenter.
    auto presenter = root->m_presented ? root : root->m_presenting.lock();
    if (!presenter) {
        if (completion)
            completion();
        return;
    }
    presenter->dismissPresented(animated, std::move(completion));
}

void UIViewController::dismissPresented(bool animated, Completion completion)
{
    auto keepAlive = weak_from_this().lock();
    completePendingPresentation();
    // Checked after the pending transition is completed, since its callbacks may already have
    // dismissed the screen.
    if (!m_presented) {
        if (completion)
            completion();
        return;
    }
    // If A presents B and B presents C, dismissing from A gives {B, C}: C is the one seen leaving,
    // while B decides whether A was covered.
    std::vector<std::shared_ptr<UIViewController>> chain{m_presented};
    while (chain.back()->m_presented)
        chain.push_back(chain.back()->m_presented);
    auto top = chain.back();
    const bool covers = !chain.front()->presentsOverPresenter();
    const bool onScreen = top->isVisible();

    if (onScreen)
        top->beginAppearanceTransition(false, animated);
    // The presenter is unhidden before the animation starts, so it shows beneath the leaving
    // screen.
    if (covers && m_view) {
        m_view->setHidden(false);
        if (onScreen)
            beginAppearanceTransition(true, animated);
    }
    for (auto& controller : chain) {
        if (controller->m_view)
            GroupBackingStore::setReadyToMove(*controller->m_view, false);
        // Animated, the top screen stays in the window while it goes (the dismissal's end takes it).
        if (controller->m_view && !(animated && controller == top)) {
            controller->m_view->removeFromSuperview();
            // A covered screen in the middle of the chain was hidden by its own presentation; left
            // so, it would be invisible at its next showing.
            controller->m_view->setHidden(false);
        }
        controller->m_presenting.reset();
        controller->m_presented.reset();
        controller->m_pendingPresentation.reset();
    }
    m_presented.reset();

    auto transition = std::make_unique<PresentationTransition>();
    transition->id = nextTransitionId();
    transition->dismissing = true;
    transition->coversPresenter = covers;
    transition->presenterAppearance = onScreen;
    transition->top = top;
    // Keeps the dismissed controllers alive until the end, as the m_presented links that held them
    // are now gone.
    transition->removed = std::move(chain);
    transition->completion = std::move(completion);
    const uint64_t id = transition->id;
    m_pendingPresentation = std::move(transition);
    std::weak_ptr<UIViewController> weakSelf = std::static_pointer_cast<UIViewController>(shared_from_this());
    auto topView = top->m_view;
    if (topView && animated) {
        // It takes no touches and is not found while it goes: a cross-dissolving one fades, any
        // other sinks to the bottom edge as it rose, whole (a fade would draw the whole screen
        // through a picture of its own in each frame of its going).
        const bool fades = top->m_modalTransitionStyle == UIModalTransitionStyle::CrossDissolve;
        const double height = topView->bounds().size.height;
        topView->setUserInteractionEnabled(false);
        // Read before the animation touches the view, so movedWhole below gets the stamp of the
        // view at rest.
        const uint64_t resting = topView->paintStamp();
        UIView::animateWithDuration(kPresentationDuration, 0,
                                    fades ? UIViewAnimationOptionCurveEaseInOut : UIViewAnimationOptionCurveEaseIn,
                                    [&] {
                                        if (fades)
                                            topView->setAlpha(0);
                                        else
                                            topView->setTransform(CGAffineTransformMakeTranslation(0, height));
                                    });
        // Only moved: the picture made ready while it rested shows it in every frame of its going.
        if (!fades)
            GroupBackingStore::movedWhole(*topView, resting);
    }
    // The view's own animation already runs with its own curve; this empty one of equal length
    // only times finishDismissal, which runs at once when not animated.
    runTransition(
        animated, kPresentationDuration, [] {},
        [weakSelf, id] {
            if (auto self = weakSelf.lock())
                self->finishDismissal(id);
        });
}

void UIViewController::finishDismissal(uint64_t id)
{
    if (!m_pendingPresentation || m_pendingPresentation->id != id || !m_pendingPresentation->dismissing)
        return;
    auto keepAlive = weak_from_this().lock();
    auto transition = std::move(m_pendingPresentation);
    // A controller presented again elsewhere during the animation has a presenter once more, and
    // its view is left where it is.
    if (const auto& topView = transition->top->m_view;
        topView && topView->superview() && !transition->top->m_presenting.lock()) {
        // The screen that went leaves the window, at rest for its next showing.
        if (topView->superview())
            topView->removeFromSuperview();
        topView->setAlpha(1);
        topView->setTransform(CGAffineTransformIdentity);
        topView->setUserInteractionEnabled(true);
        topView->setHidden(false);
    }
    if (transition->presenterAppearance) {
        // The leaving screen gets viewDidDisappear before the presenter gets viewDidAppear.
        transition->top->endAppearanceTransition();
        if (transition->coversPresenter)
            endAppearanceTransition();
    }
    if (transition->completion)
        transition->completion();
    MemoryRelease::afterScreenLeft();
}

void UIViewController::completePendingPresentation()
{
    if (!m_pendingPresentation)
        return;
    const uint64_t id = m_pendingPresentation->id;
    if (m_pendingPresentation->dismissing)
        finishDismissal(id);
    else
        finishPresentation(id);
}

// Responder chain

std::shared_ptr<UIResponder> UIViewController::nextResponder() const
{
    // A presented view lies directly in the window, so the window comes next; the presenter is
    // reached only when the view has no superview and the controller no parent.
    if (m_view && m_view->superview())
        return m_view->superview()->weak_from_this().lock();
    if (auto parent = m_parent.lock())
        return parent;
    return m_presenting.lock();
}
