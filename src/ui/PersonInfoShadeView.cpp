/*
 * Shows a list of choices as one table as large as the key window, whose section header fills the
 * space above the rows and serves as the dimmed area. showShadeViewWithTitleArray creates the
 * list, fills it through setUp and adds it to the window. The table then asks the same object, its
 * own data source and delegate, for row counts, cells and heights. A chosen row goes through
 * didSelectRowAtIndexPath and, after the delay, answerRow; a tap on the header goes to
 * removeShadeView.
 */
#include "ui/PersonInfoShadeView.h"

#include "Dispatch.h"
#include "UIApplication.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/OverlayWindow.h"
#include "ui/Palette.h"
#include "ui/PersonInfoShadeTableViewCell.h"

std::shared_ptr<PersonInfoShadeView>
PersonInfoShadeView::showShadeViewWithTitleArray(const std::vector<std::string>& titles, SelectedBlock selectedBlock)
{
    // Without a key window the list is still built, at the screen's size, and returned, but it is
    // not put on screen.
    auto window = UIApplication::sharedApplication().keyWindow();
    auto list = std::make_shared<PersonInfoShadeView>(window ? window->frame() : UIScreen::mainScreen().bounds());
    // Comes after make_shared because setUp calls sharedView(), which needs the list to have an
    // owner already.
    list->setUp(titles, std::move(selectedBlock));
    if (window)
        window->addSubview(list);
    return list;
}

void PersonInfoShadeView::removeShadeView(UIGestureRecognizer* recognizer)
{
    if (!recognizer || !recognizer->view())
        return;
    // The dimmed area is the list's section header: the list is the first table above it.
    for (UIView* view = recognizer->view()->superview(); view; view = view->superview())
        if (auto* list = dynamic_cast<PersonInfoShadeView*>(view)) {
            list->removeFromSuperview();
            // Leave the loop at once: the removal may release the list and the views the loop
            // would step through.
            return;
        }
}

PersonInfoShadeView::PersonInfoShadeView(CGRect frame) : UITableView(frame, UITableViewStyle::Plain) {}

void PersonInfoShadeView::setUp(const std::vector<std::string>& titles, SelectedBlock block)
{
    const double W = DesignSpace::screenWidth(), H = DesignSpace::screenHeight();
    m_selectedBlock = std::move(block);
    setBackgroundColor(UIColor::clearColor());
    setBounces(false);
    setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    registerClassForCellReuseIdentifier(
        [](const std::string& identifier) { return PersonInfoShadeTableViewCell::create(identifier); },
        kCellIdentifier);
    m_rows = static_cast<long>(titles.size());
    m_titleArray = titles;
    // Header and rows add up to exactly H, so the last row ends at the bottom edge: two titles
    // leave H - 2 * y(40) for the header. This needs fewer than H / y(40) titles.
    m_tableViewHeaderHeight = H - static_cast<double>(m_rows) * DesignSpace::y(40);

    m_headerView = UIView::create(CGRectMake(0, 0, W, m_tableViewHeaderHeight));
    m_headerView->setBackgroundColor(Palette::shadeBlack());
    // The action is a static function that finds its list from the tapped view, so the recognizer
    // stores no pointer to the list.
    auto tap = UITapGestureRecognizer::create(&PersonInfoShadeView::removeShadeView);
    tap->setNumberOfTouchesRequired(1);
    tap->setCancelsTouchesInView(false);
    m_headerView->addGestureRecognizer(tap);

    auto self = std::static_pointer_cast<PersonInfoShadeView>(sharedView());
    setDataSource(self);
    setDelegate(self);
    // Comes last, since the callbacks read the row count, the titles, the header view and its
    // height set above.
    reloadData();
}

long PersonInfoShadeView::numberOfRowsInSection(UITableView*, long)
{
    return m_rows;
}

std::shared_ptr<UITableViewCell> PersonInfoShadeView::cellForRowAtIndexPath(UITableView* tableView,
                                                                            const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<PersonInfoShadeTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = PersonInfoShadeTableViewCell::create(kCellIdentifier);
    const auto row = static_cast<size_t>(indexPath.row());
    // The text is set on every pass, so a reused cell does not keep the title of its former row.
    cell->chooseLabel()->setText(row < m_titleArray.size() ? m_titleArray[row] : std::string());
    return cell;
}

CGFloat PersonInfoShadeView::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    // The same y(40) as in setUp's header height: change both together, or the rows no longer end
    // at the bottom edge.
    return DesignSpace::y(40);
}

CGFloat PersonInfoShadeView::heightForHeaderInSection(UITableView*, long)
{
    return m_tableViewHeaderHeight;
}

std::shared_ptr<UIView> PersonInfoShadeView::viewForHeaderInSection(UITableView*, long)
{
    return m_headerView;
}

void PersonInfoShadeView::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    // One answer per list: a second tap during the 0.3 s adds nothing.
    if (m_answered)
        return;
    m_answered = true;
    // The qualified name is needed: this class's data source method of the same name hides the
    // table's own lookup of a cell on screen. A row without such a cell is just not coloured.
    if (auto cell =
            std::dynamic_pointer_cast<PersonInfoShadeTableViewCell>(UITableView::cellForRowAtIndexPath(indexPath)))
        cell->chooseLabel()->setTextColor(Palette::themeBlue());
    dispatch_after(kAnswerDelay, dispatch_get_main_queue(),
                   weakAction(this, &PersonInfoShadeView::answerRow, indexPath.row()));
}

void PersonInfoShadeView::answerRow(long row)
{
    // The block runs while the list is still in the window; an empty block is allowed and the list
    // then simply closes.
    if (m_selectedBlock)
        m_selectedBlock(row);
    removeFromSuperview();
}
