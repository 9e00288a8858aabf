#pragma once

#include "flights/FlightListRules.h"

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UIView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIButton;
class UITableView;

// What the filter panel tells the flight list.
class ScreeningDetailDelegate {
public:
    virtual ~ScreeningDetailDelegate() = default;
    // "确定": true and the choices; "取消": false and none.
    virtual void showScreenDetailViewWithIsRight(bool isRight,
                                                 const std::optional<FlightListRules::FilterDic>& selectDic) = 0;
};

// The flight list's filter panel: the four categories on the left, the options of the current one on
// the right with the chosen one checked; "取消", "清空已选" (every category back to "不限"), "确定".
class ScreeningDetailView : public UIView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr double kPanelHeight = 203;
    static std::shared_ptr<ScreeningDetailView> create(CGRect frame);
    explicit ScreeningDetailView(CGRect frame);

    void setDelegate(std::weak_ptr<ScreeningDetailDelegate> delegate) { m_delegate = std::move(delegate); }
    void setAirLins(std::vector<std::string> airlines);
    const std::vector<std::string>& airLins() const { return m_airLins; }
    void setResultDic(FlightListRules::FilterDic choices);
    const FlightListRules::FilterDic& resultDic() const { return m_resultDic; }
    const std::string& selectKay() const { return m_selectKay; }
    const std::vector<std::string>& rightArr() const { return m_rightArr; }
    const std::shared_ptr<UITableView>& leftTable() const { return m_leftTable; }
    const std::shared_ptr<UITableView>& rightTable() const { return m_rightTable; }

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

private:
    void layoutAllSubViews();
    void cancelToolView();
    void rightbtnToolView();
    void clearbtnToolView();
    void showOptionsOf(const std::string& category);
    long chosenIndexOf(const std::string& category) const;

    std::weak_ptr<ScreeningDetailDelegate> m_delegate;
    std::vector<std::string> m_airLins;
    FlightListRules::FilterDic m_resultDic;
    std::string m_selectKay = FlightListRules::kDepartureTitle;
    std::vector<std::string> m_rightArr;
    std::shared_ptr<UITableView> m_leftTable;
    std::shared_ptr<UITableView> m_rightTable;
};
