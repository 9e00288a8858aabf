/*
 * Supplies the answers a table gets when its delegate leaves a method alone. The height methods
 * read the table's own properties, so an override is needed only where rows or sections differ.
 * The view methods answer null, which sends the table to the section's title, and the selection
 * methods let the row through unchanged. The notifications do nothing.
 */
#include "UITableViewDelegate.h"

#include "UITableView.h"

CGFloat UITableViewDelegate::heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    (void)indexPath;
    // A negative value passes through here and makes the table measure the cell.
    return tableView->rowHeight();
}

CGFloat UITableViewDelegate::estimatedHeightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    (void)indexPath;
    // Only a positive estimate is used; with zero or less the table asks for the real height at
    // once.
    return tableView->estimatedRowHeight();
}

CGFloat UITableViewDelegate::heightForHeaderInSection(UITableView* tableView, long section)
{
    (void)section;
    // Zero means no header in a plain table, but the automatic height in a grouped one.
    return tableView->sectionHeaderHeight();
}

CGFloat UITableViewDelegate::heightForFooterInSection(UITableView* tableView, long section)
{
    (void)section;
    // Read by the same rule as the header height.
    return tableView->sectionFooterHeight();
}

std::shared_ptr<UIView> UITableViewDelegate::viewForHeaderInSection(UITableView* tableView, long section)
{
    (void)tableView;
    (void)section;
    // Null is not an empty header: a section with a title still gets the standard title view.
    return nullptr;
}

std::shared_ptr<UIView> UITableViewDelegate::viewForFooterInSection(UITableView* tableView, long section)
{
    (void)tableView;
    (void)section;
    return nullptr;
}

void UITableViewDelegate::willDisplayCell(UITableView* tableView, const std::shared_ptr<UITableViewCell>& cell,
                                          const NSIndexPath& indexPath)
{
    (void)tableView;
    (void)cell;
    (void)indexPath;
}

void UITableViewDelegate::didEndDisplayingCell(UITableView* tableView, const std::shared_ptr<UITableViewCell>& cell,
                                               const NSIndexPath& indexPath)
{
    (void)tableView;
    (void)cell;
    (void)indexPath;
}

bool UITableViewDelegate::shouldHighlightRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    (void)tableView;
    (void)indexPath;
    return true;
}

std::optional<NSIndexPath> UITableViewDelegate::willSelectRowAtIndexPath(UITableView* tableView,
                                                                         const NSIndexPath& indexPath)
{
    (void)tableView;
    // Returns the row it was given; nullopt would refuse the selection.
    return indexPath;
}

void UITableViewDelegate::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    (void)tableView;
    (void)indexPath;
}

std::optional<NSIndexPath> UITableViewDelegate::willDeselectRowAtIndexPath(UITableView* tableView,
                                                                           const NSIndexPath& indexPath)
{
    (void)tableView;
    return indexPath;
}

void UITableViewDelegate::didDeselectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    (void)tableView;
    (void)indexPath;
}

UITableViewCellEditingStyle UITableViewDelegate::editingStyleForRowAtIndexPath(UITableView* tableView,
                                                                               const NSIndexPath& indexPath)
{
    (void)tableView;
    (void)indexPath;
    // Rows count as deletable by default, but the data source must also take commits before
    // swiping is offered.
    return UITableViewCellEditingStyle::Delete;
}

std::string UITableViewDelegate::titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView* tableView,
                                                                                   const NSIndexPath& indexPath)
{
    (void)tableView;
    (void)indexPath;
    // The Chinese word for delete; override this for another language.
    return "删除";
}

void UITableViewDelegate::willBeginEditingRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    (void)tableView;
    (void)indexPath;
}

// The path may be empty, so an override must check it before use.
void UITableViewDelegate::didEndEditingRowAtIndexPath(UITableView* tableView,
                                                      const std::optional<NSIndexPath>& indexPath)
{
    (void)tableView;
    (void)indexPath;
}
