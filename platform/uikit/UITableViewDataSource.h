#pragma once

#include "NSIndexPath.h"
#include "UITableViewCell.h"

#include <memory>
#include <string>
#include <vector>

class UITableView;

// What a table asks its data source: the rows and their cells are required, the rest optional
// with the phone's defaults.
class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;

    virtual long numberOfRowsInSection(UITableView* tableView, long section) = 0;
    // The cell for a row, usually from tableView->dequeueReusableCellWithIdentifier(...).
    virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                                   const NSIndexPath& indexPath) = 0;

    virtual long numberOfSectionsInTableView(UITableView* tableView)
    {
        (void)tableView;
        return 1;
    }
    // A section's header or footer title; empty: none.
    virtual std::string titleForHeaderInSection(UITableView* tableView, long section)
    {
        (void)tableView;
        (void)section;
        return {};
    }
    virtual std::string titleForFooterInSection(UITableView* tableView, long section)
    {
        (void)tableView;
        (void)section;
        return {};
    }

    // Editing. The phone offers swipe-to-delete only when the data source implements the commit;
    // a data source that takes commits answers true here and overrides commitEditingStyle.
    virtual bool respondsToCommitEditingStyle() const { return false; }
    virtual void commitEditingStyle(UITableView* tableView, UITableViewCellEditingStyle editingStyle,
                                    const NSIndexPath& indexPath)
    {
        (void)tableView;
        (void)editingStyle;
        (void)indexPath;
    }
    virtual bool canEditRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
    {
        (void)tableView;
        (void)indexPath;
        return true;
    }

    // The section index down the right edge; empty: no index.
    virtual std::vector<std::string> sectionIndexTitlesForTableView(UITableView* tableView)
    {
        (void)tableView;
        return {};
    }
    // The section an index title jumps to (by default the section at the title's position).
    virtual long sectionForSectionIndexTitle(UITableView* tableView, const std::string& title, long index)
    {
        (void)tableView;
        (void)title;
        return index;
    }
};
