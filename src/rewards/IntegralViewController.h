#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "common/TouristModel.h"
#include "rewards/IntegralModel.h"
#include "rewards/IntegralRuleModel.h"
#include "rewards/IntegralTableViewCell.h"
#include "ui/BaseViewController.h"
#include "ui/ResultReturn.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IntegralRuleView;
class UILabel;
class UITableView;

// "我的积分": the signed-in user's available and total points over the goods of the points shop,
// each with an exchange button that opens the address form in exchange mode; the rules overlay
// and the points records.
class IntegralViewController : public BaseViewController,
                               public UITableViewDataSource,
                               public UITableViewDelegate,
                               public IntegralTableViewCellDelegate,
                               public ResultReturnTarget {
public:
    static std::shared_ptr<IntegralViewController> create() { return std::make_shared<IntegralViewController>(); }
    static constexpr const char* kCellIdentifier = "IntegralCellIdentifier";

    ExchangeResultReturn resultReturn() const override { return ExchangeResultReturn::ReturnPoints; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override { return NavigationBarStyle::theme(); }

    // IntegralTableViewCellDelegate
    void passClickedProductModel(const IntegralModel& model) override;

    // UITableViewDataSource, UITableViewDelegate
    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    CGFloat heightForFooterInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;

    // For tests
    const std::vector<IntegralModel>& goodsList() const { return m_goodsList; }

private:
    void detailBtnClicked();
    void ruleTaped();
    void getDateFromService();
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }

    void creatSubVies();
    std::shared_ptr<UIView> makeTableHeader(double width);
    void showGoods(const std::vector<IntegralModel>& goods);
    void showRules(const std::vector<IntegralRuleModel>& rules);
    void goodsAnswered(const Expected<std::vector<IntegralModel>>& goods);

    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UILabel> m_availableIntegral;
    std::shared_ptr<UILabel> m_totalIntegral;
    std::shared_ptr<UILabel> m_ruleLabel;
    std::shared_ptr<IntegralRuleView> m_ruleDetailView;
    std::optional<TouristModel> m_usermodel;
    std::vector<IntegralModel> m_goodsList;
    bool m_appeared = false;
};
