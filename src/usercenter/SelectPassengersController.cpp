/*
 * Works on two lists: m_dataArr, the loaded travellers on show, and m_selectArr, the vector of
 * chosen ones shared with the caller. A row's tick is worked out from m_selectArr when its cell is
 * filled, so changes made outside the row need a table reload to show. Because the vector is
 * shared, confirm has nothing to hand back, and leaving another way keeps the choices too. Edits
 * and deletions must reach both lists, matched by addId, or the caller would keep an outdated
 * traveller.
 */
#include "usercenter/SelectPassengersController.h"

#include "UIButton.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"
#include "usercenter/AddOrRevisePassengersInfoController.h"
#include "usercenter/CommonInfoCore.h"

#include <algorithm>

namespace {

constexpr double kPassengerRowHeight = 60;

} // namespace

std::shared_ptr<SelectPassengersController> SelectPassengersController::create(Passengers selectArr)
{
    auto screen = std::make_shared<SelectPassengersController>();
    // Replacing null with an empty vector here lets the other methods dereference m_selectArr
    // without a test.
    screen->m_selectArr = selectArr ? std::move(selectArr) : std::make_shared<std::vector<CommonVisitorInfoModel>>();
    return screen;
}

void SelectPassengersController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("选择乘机人");
    view()->setBackgroundColor(Palette::separatorGrey());
    const double W = DesignSpace::screenWidth();
    const double V = view()->bounds().size.height;
    // The last 40 points are left for the two half-width buttons. With a view height of 667 and 64
    // for the bars, the table would be 563 high and the buttons would start at 563.
    addTableView(V - Metrics::kTopBarsHeight - 40);
    m_tableView->registerClass<ContactSelectCell>(ContactSelectCell::kReuseIdentifier);

    auto all = ViewFactory::textButton("全选", Palette::themeBlue(), 15);
    all.font = UIFont::systemFontOfSize(15);
    all.backgroundColor = UIColor::whiteColor();
    auto selectAll = ViewFactory::button(CGRectMake(0, V - Metrics::kTopBarsHeight - 40, W / 2, 40), all,
                                         weakAction(this, &SelectPassengersController::selectAll));
    selectAll->setTag(400);
    view()->addSubview(selectAll);
    auto sure = ViewFactory::textButton("确定", UIColor::whiteColor(), 15);
    sure.font = UIFont::systemFontOfSize(15);
    sure.backgroundColor = Palette::themeBlue();
    auto confirmButton = ViewFactory::button(CGRectMake(W / 2, V - Metrics::kTopBarsHeight - 40, W / 2, 40), sure,
                                             weakAction(this, &SelectPassengersController::confirm));
    confirmButton->setTag(401);
    view()->addSubview(confirmButton);
    // The load starts last, once the table and its cell class are in place to show the answer.
    getVisitorsDataFromSerVice();
}

void SelectPassengersController::fetchRecords(Records done)
{
    CommonInfoCore::getCommonInfoTourist(AccountManager::getLoginUserId().value_or(""), std::move(done));
}

bool SelectPassengersController::isChosen(const CommonVisitorInfoModel& record) const
{
    return std::any_of(m_selectArr->begin(), m_selectArr->end(),
                       [&](const CommonVisitorInfoModel& chosen) { return chosen.addId == record.addId; });
}

// Assigns into the shared vector instead of pointing m_selectArr at a new one, so the caller sees
// the change. The old choices are replaced, not added to: with 7 and 9 chosen and 9 and 12 on
// show, the result is 9 and 12.
void SelectPassengersController::selectAll()
{
    *m_selectArr = m_dataArr;
    m_tableView->reloadData();
}

void SelectPassengersController::confirm()
{
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void SelectPassengersController::addNewItem()
{
    // No record means a new traveller. Its save action takes no record, so the list is fetched
    // again to include it.
    auto editor = AddOrRevisePassengersInfoController::create(
        "新增乘客", std::nullopt, weakAction(this, &SelectPassengersController::getVisitorsDataFromSerVice));
    if (auto navigation = navigationController())
        navigation->pushViewController(editor, true);
}

void SelectPassengersController::editVisitorInfoAtIndexPath(const NSIndexPath& indexPath)
{
    const auto* shown = recordAt(indexPath);
    if (!shown)
        return;
    auto editor = AddOrRevisePassengersInfoController::create(
        "编辑乘机人", *shown, weakAction(this, &SelectPassengersController::travellerEdited, shown->addId));
    if (auto navigation = navigationController())
        navigation->pushViewController(editor, true);
}

void SelectPassengersController::selectContactAtIndexpath(const NSIndexPath& indexPath, bool isSelect)
{
    const auto* shown = recordAt(indexPath);
    if (!shown)
        return;
    const auto& record = *shown;
    if (isSelect) {
        // The record is copied, so later changes to the shown list do not reach the choice by
        // themselves; travellerEdited and travellerDeleted carry them over.
        m_selectArr->push_back(record);
        return;
    }
    // Looks up by id because the chosen list has its own order. With 7, 9 and 12 chosen, clearing
    // 9 leaves 7 and 12; an id that is not there changes nothing.
    auto found = std::find_if(m_selectArr->begin(), m_selectArr->end(),
                              [&](const CommonVisitorInfoModel& chosen) { return chosen.addId == record.addId; });
    if (found != m_selectArr->end())
        m_selectArr->erase(found);
}

std::shared_ptr<UITableViewCell> SelectPassengersController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                   const NSIndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<ContactSelectCell>(
        tableView->dequeueReusableCellWithIdentifier(ContactSelectCell::kReuseIdentifier, indexPath));
    const auto& record = m_dataArr[static_cast<size_t>(indexPath.row())];
    cell->setDelegate(weakSelf(this));
    // The cell's buttons report back with this path, so it must match the row the cell currently
    // shows.
    cell->setIndexPath(indexPath);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->setVisitor(record);
    // Set on each fill, since a reused cell may still carry the tick of another row.
    cell->changeBtnImageWothIsSelect(isChosen(record));
    return cell;
}

bool SelectPassengersController::canEditRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return true;
}

void SelectPassengersController::commitEditingStyle(UITableView*, UITableViewCellEditingStyle editingStyle,
                                                    const NSIndexPath& indexPath)
{
    const auto* shown = recordAt(indexPath);
    if (editingStyle != UITableViewCellEditingStyle::Delete || !shown)
        return;
    // Copied out of the record because the answer comes later, when the row may have moved or
    // gone. The same id then finds the traveller in both lists.
    const auto addId = shown->addId;
    showLoading();
    CommonInfoCore::deleteCommonInfoTourist(
        addId.value_or(""), answer<Done>(weakAction(this, &SelectPassengersController::travellerDeleted, addId)));
}

// The saved record replaces any chosen copy of it too.
void SelectPassengersController::travellerEdited(const CommonVisitorInfoModel::Text& addId,
                                                 const CommonVisitorInfoModel& saved)
{
    // Runs on after a match, so repeated copies are updated as well. A traveller who was not
    // chosen is not added.
    for (auto& record : *m_selectArr)
        if (record.addId == addId)
            record = saved;
    replaceRecord(addId, saved);
}

void SelectPassengersController::travellerDeleted(const CommonVisitorInfoModel::Text& addId)
{
    hideLoading();
    // A deleted traveller also leaves the caller's chosen list, so that it is never sent.
    std::erase_if(m_dataArr, [&](const CommonVisitorInfoModel& r) { return r.addId == addId; });
    std::erase_if(*m_selectArr, [&](const CommonVisitorInfoModel& r) { return r.addId == addId; });
    // Removing the last traveller brings up the empty-list view, as no new load follows a
    // deletion.
    if (m_dataArr.empty())
        nocontentView()->setHidden(false);
    // Rows below take their new positions, so their buttons act on the records they show.
    m_tableView->reloadData();
}

CGFloat SelectPassengersController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return kPassengerRowHeight;
}
