#pragma once

#include "NSIndexPath.h"
#include "UIScrollViewDelegate.h"
#include "UITableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class UITableView;
class UIView;

// What a table asks and tells its delegate (which is also its scroll view delegate). Every
// operation is optional; the defaults answer what the phone's table does for a delegate that does
// not implement them (the table's row height, its section header and footer heights, ...).
class UITableViewDelegate : public UIScrollViewDelegate {
public:
    // Heights: UITableViewAutomaticDimension asks the cell (rows) or the title (headers, footers).
    virtual CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath);
    virtual CGFloat estimatedHeightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath);
    // In the grouped style a height of 0 means the default height, as on the phone.
    virtual CGFloat heightForHeaderInSection(UITableView* tableView, long section);
    virtual CGFloat heightForFooterInSection(UITableView* tableView, long section);
    virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section);
    virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView* tableView, long section);

    virtual void willDisplayCell(UITableView* tableView, const std::shared_ptr<UITableViewCell>& cell,
                                 const NSIndexPath& indexPath);
    virtual void didEndDisplayingCell(UITableView* tableView, const std::shared_ptr<UITableViewCell>& cell,
                                      const NSIndexPath& indexPath);

    // Selection. willSelect may answer another row, or nullopt to refuse.
    virtual bool shouldHighlightRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath);
    virtual std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath);
    virtual void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath);
    virtual std::optional<NSIndexPath> willDeselectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath);
    virtual void didDeselectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath);

    // Editing (swipe-to-delete).
    virtual UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView* tableView,
                                                                      const NSIndexPath& indexPath);
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView* tableView,
                                                                          const NSIndexPath& indexPath);
    virtual void willBeginEditingRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath);
    virtual void didEndEditingRowAtIndexPath(UITableView* tableView, const std::optional<NSIndexPath>& indexPath);
};
