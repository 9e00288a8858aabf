#pragma once

#include "UIBarButtonItem.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "WeakSelf.h"
#include "ui/BaseViewController.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "usercenter/CommonInfoCore.h"
#include "usercenter/NoContentView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A screen that picks from the signed-in user's saved records (travellers, addresses): the list
// loads with the loader showing, the server's "no records" shows the placeholder, and the "+" bar
// button opens the editor for a new record. A screen says how its records are fetched, what the
// placeholder says, and what another failure shows.
template <class Record>
class CommonInfoPicker : public BaseViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    using Records = ServiceAnswer<std::vector<Record>>;

    const std::vector<Record>& dataArr() const { return m_dataArr; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    std::shared_ptr<NoContentView> nocontentView()
    {
        return NoContentView::placeholderIn(m_nocontentView, *view(), emptyListTitle());
    }

    NavigationBarStyle navigationBarStyle() const override { return NavigationBarStyle::theme(); }
    void viewWillAppear(bool animated) override
    {
        BaseViewController::viewWillAppear(animated);
        addBackButton();
        navigationItem()->setRightBarButtonItem(UIBarButtonItem::initWithBarButtonSystemItem(
            UIBarButtonSystemItem::Add, weakAction(this, &CommonInfoPicker::addNewItem)));
    }

    virtual void addNewItem() = 0;

    long numberOfRowsInSection(UITableView*, long) override { return static_cast<long>(m_dataArr.size()); }
    CGFloat heightForHeaderInSection(UITableView*, long) override { return 15; }
    CGFloat heightForFooterInSection(UITableView*, long) override { return 15; }

protected:
    // Asks the server for the records, answering once.
    virtual void fetchRecords(Records done) = 0;
    virtual std::string emptyListTitle() const = 0;
    // A failure other than "no records"; shows nothing unless a screen says otherwise.
    virtual void recordsFailed(const NSError&) {}

    // The table under the bar, `height` points tall, showing this screen's rows.
    void addTableView(double height)
    {
        m_tableView = UITableView::create(CGRectMake(0, 0, DesignSpace::screenWidth(), height));
        m_tableView->setBackgroundColor(Palette::separatorGrey());
        m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        m_tableView->setDataSource(weakSelf(this));
        m_tableView->setDelegate(weakSelf(this));
        view()->addSubview(m_tableView);
    }

    void loadRecords()
    {
        showLoading();
        fetchRecords(weakAction(this, &CommonInfoPicker::recordsAnswered));
    }

    void recordsAnswered(const Expected<std::vector<Record>>& records)
    {
        hideLoading();
        if (!records) {
            if (CommonInfoCore::isEmptyList(records.error()))
                nocontentView()->setHidden(false);
            else
                recordsFailed(records.error());
            return;
        }
        m_dataArr = *records;
        nocontentView()->setHidden(true);
        m_tableView->reloadData();
    }

    // The record at a row, or null past the end.
    const Record* recordAt(const NSIndexPath& indexPath) const
    {
        const auto row = static_cast<size_t>(indexPath.row());
        return indexPath.row() >= 0 && row < m_dataArr.size() ? &m_dataArr[row] : nullptr;
    }

    // The editor's saved copy replaces the shown record with the same id.
    void replaceRecord(const decltype(Record::addId)& addId, const Record& saved)
    {
        for (auto& record : m_dataArr)
            if (record.addId == addId)
                record = saved;
        m_tableView->reloadData();
    }

    std::vector<Record> m_dataArr;
    std::shared_ptr<UITableView> m_tableView;

private:
    std::shared_ptr<NoContentView> m_nocontentView;
};
