#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UIView.h"
#include "orderform/OrderNumViewDelegate.h"

#include <memory>

class UITableView;

// The copies list: a dimmed layer over the screen with a white table of five rows' height at the
// bottom, rows "1份" up to the plan's maximum. A choice tells the delegate and closes the list; a
// tap on the dimmed part closes it without a choice.
class OrderNumView : public UIView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "orderNumCellIdentifier";

    static std::shared_ptr<OrderNumView> create(CGRect frame, long count);
    OrderNumView(CGRect frame, long count);

    void cancelBackView();

    std::shared_ptr<OrderNumViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<OrderNumViewDelegate> delegate) { m_delegate = std::move(delegate); }
    long count() const { return m_count; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

private:
    void wire();

    long m_count;
    std::weak_ptr<OrderNumViewDelegate> m_delegate;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UIView> m_dimmedView;
};
