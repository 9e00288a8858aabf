#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UIView.h"
#include "rewards/IntegralRuleModel.h"

#include <memory>
#include <vector>

class UIButton;
class UITableView;

// The points rules over a dimmed screen: a white card titled "积分使用规则" listing the server's
// rules in their order, closed only by its close button (taps on the dimmed area do nothing).
class IntegralRuleView : public UIView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "IntegralRuleCellIdentifier";

    // With no rules the card shows its title and no rows.
    static std::shared_ptr<IntegralRuleView> initWithFrame(CGRect frame, const std::vector<IntegralRuleModel>& rules);
    IntegralRuleView(CGRect frame, const std::vector<IntegralRuleModel>& rules);

    void deleteRuleView();

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }

    // UITableViewDataSource, UITableViewDelegate
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;

private:
    void setupSubViews();

    std::vector<IntegralRuleModel> m_rules;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UIView> m_header;
    std::shared_ptr<UIButton> m_closeButton;
};
