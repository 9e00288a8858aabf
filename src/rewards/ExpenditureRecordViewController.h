/*
 * Declares a table screen that is its own table's data source and delegate and is opened through
 * create() with a record type and a title. Wallet months and points months are different model
 * types, so each kind has its own show method and its own list. The type is stored before the
 * caller receives the screen, so it is already there when the view loads.
 */
#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "rewards/ExpenditureRecordType.h"
#include "rewards/IntegralRecordModel.h"
#include "rewards/RecordsModel.h"
#include "ui/BaseViewController.h"

#include <memory>
#include <string>
#include <vector>

// Forward declarations are enough for the shared_ptr members and pointer parameters here; a source
// file that calls into these classes has to include their headers.
class UILabel;
class UITableView;

// The signed-in user's wallet expenditure, wallet refunds or points records, one white card per
// month, loaded once. A month without records is no section; an answer without records says so; a
// failed request is told by a toast. The opener gives the title.
class ExpenditureRecordViewController : public BaseViewController,
                                        public UITableViewDataSource,
                                        public UITableViewDelegate {
public:
    // Both fields have defaults, so an opener may name just what it needs; a type left out means
    // expenditure.
    struct Input {
        ExpenditureRecordType type = ExpenditureRecordTypeExpenditure;
        std::string title{};
    };
    // make_shared needs a public constructor, so a screen built without create() also compiles,
    // but it keeps the expenditure type and gets no title from here.
    static std::shared_ptr<ExpenditureRecordViewController> create(Input input)
    {
        auto screen = std::make_shared<ExpenditureRecordViewController>();
        screen->m_controllerType = input.type;
        screen->setTitle(input.title);
        return screen;
    }
    static constexpr const char* kCellIdentifier = "commExpendDetialCellId";
    static constexpr const char* kNoRecordsText = "暂无记录";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // UITableViewDataSource, UITableViewDelegate
    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    CGFloat heightForFooterInSection(UITableView* tableView, long section) override;
    void willDisplayCell(UITableView* tableView, const std::shared_ptr<UITableViewCell>& cell,
                         const NSIndexPath& indexPath) override;

    // For tests
    ExpenditureRecordType controllerType() const { return m_controllerType; }
    size_t monthCount() const;

private:
    void loadMainTableView();
    void loadData();
    void showAnswer();
    void showPoints(const std::vector<IntegralRecordModel>& months);
    void showWallet(const std::vector<RecordsModel>& months);

    ExpenditureRecordType m_controllerType = ExpenditureRecordTypeExpenditure;
    std::shared_ptr<UITableView> m_mianTableView;
    std::shared_ptr<UILabel> m_emptyLabel;
    std::vector<RecordsModel> m_walletMonths;
    std::vector<IntegralRecordModel> m_pointsMonths;
};
