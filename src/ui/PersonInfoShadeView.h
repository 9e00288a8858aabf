#pragma once

#include "UITableView.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIGestureRecognizer;

// The pop-up list over the key window: a dimmed area (black, alpha 0.4) above a few centred rows
// at the bottom. A chosen row turns blue and 0.3 s later answers through the block and closes the
// list; a tap on the dimmed area closes it without an answer.
//
//   PersonInfoShadeView::showShadeViewWithTitleArray({"男", "女"}, weakAction(this, &Screen::genderChosen));
class PersonInfoShadeView : public UITableView, public UITableViewDataSource, public UITableViewDelegate {
public:
    using SelectedBlock = std::function<void(long index)>;
    static constexpr const char* kCellIdentifier = "PersonInfoShadeTableViewCell";
    static constexpr double kAnswerDelay = 0.3;

    static std::shared_ptr<PersonInfoShadeView> showShadeViewWithTitleArray(const std::vector<std::string>& titles,
                                                                            SelectedBlock selectedBlock);
    // The action of the dimmed area's tap: closes the list that holds it, without an answer.
    static void removeShadeView(UIGestureRecognizer* recognizer);

    explicit PersonInfoShadeView(CGRect frame);

    double tableViewHeaderHeight() const { return m_tableViewHeaderHeight; }
    long rows() const { return m_rows; }
    const std::vector<std::string>& titleArray() const { return m_titleArray; }
    const std::shared_ptr<UIView>& headerView() const { return m_headerView; }

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

private:
    void answerRow(long row);
    void setUp(const std::vector<std::string>& titles, SelectedBlock block);

    double m_tableViewHeaderHeight = 0;
    long m_rows = 0;
    std::vector<std::string> m_titleArray;
    std::shared_ptr<UIView> m_headerView;
    SelectedBlock m_selectedBlock;
    bool m_answered = false;
};
