#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UIView.h"

#include <memory>
#include <string>
#include <vector>

class FilterView;
class UITableView;

// Receives the chosen row of an option list; owners tell several lists apart by their tag.
class FilterViewDelegate {
public:
    virtual ~FilterViewDelegate() = default;
    virtual void filterView(FilterView* filterView, long selectIndex) = 0;
};

// A small option list on a rounded background picture: one centred row per title; a tap reports
// the row. Laid out once for its creation frame; it does not scroll.
class FilterView : public UIView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "CellIdentifier";

    static std::shared_ptr<FilterView> create(CGRect frame, const std::vector<std::string>& titles);
    FilterView(CGRect frame, std::vector<std::string> titles);

    const std::vector<std::string>& titles() const { return m_titles; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    void setDelegate(std::weak_ptr<FilterViewDelegate> delegate) { m_delegate = std::move(delegate); }

    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

private:
    void setupSubviews();

    std::vector<std::string> m_titles;
    std::shared_ptr<UITableView> m_tableView;
    std::weak_ptr<FilterViewDelegate> m_delegate;
};
