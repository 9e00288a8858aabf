/*
 * Lets the user pick one option in each of four filter categories and hands the choices to a
 * delegate. One object serves both tables, telling them apart by pointer: a tap on the left
 * changes m_selectKay and swaps m_rightArr, a tap on the right stores a row number in m_resultDic.
 * The tables are redrawn from these three members, so a change to one of them needs a reload. The
 * choices leave the panel when "确定" is pressed.
 */
#include "flights/ScreeningDetailView.h"

#include "NSIndexPath.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

#include <algorithm>

using DesignSpace::x;

namespace {

// Plain points, not scaled by x(). With the tables' 157 the content ends at 43 + 157 = 200, inside
// the kPanelHeight of 203.
constexpr double kToolHeight = 43;
constexpr double kOptionRowHeight = 40;

struct ScreeningCategory {
    // Serves both as the text of the left row and as the key in the filter dictionary.
    const char* title;
    const char* chosenIcon;
    const char* icon;
};
// The order here is the row order of the left table. The row count 4, the clamp to 3 and the bound
// in didSelectRowAtIndexPath all repeat this array's size and must follow it.
const ScreeningCategory kScreeningCategories[] = {
    {FlightListRules::kDepartureTitle, "air_time_is1", "air_filter_time"},
    {FlightListRules::kArrivalTitle, "air_time_is1", "air_filter_time"},
    {FlightListRules::kAirlineTitle, "air_line_is", "air_line_no"},
    {FlightListRules::kCabinTitle, "level_class_is", "level_class_no"},
};

// Fills in all four categories with 0, the row of the "不限" option, so the dictionary sent on "确定"
// has an entry for a category the user never opened.
FlightListRules::FilterDic noFilterChosen()
{
    FlightListRules::FilterDic choices;
    for (const auto& category : kScreeningCategories)
        choices[category.title] = 0;
    return choices;
}

} // namespace

// The layout waits until make_shared has returned, because weakSelf and weakAction need an object
// that a shared_ptr already owns; the constructor is too early for them.
std::shared_ptr<ScreeningDetailView> ScreeningDetailView::create(CGRect frame)
{
    auto panel = std::make_shared<ScreeningDetailView>(frame);
    panel->layoutAllSubViews();
    return panel;
}

// The time options match the initial m_selectKay, the departure category, so the right table is
// correct before the first tap.
ScreeningDetailView::ScreeningDetailView(CGRect frame)
    : UIView(frame), m_resultDic(noFilterChosen()), m_rightArr(FlightListRules::timeOptions())
{
}

void ScreeningDetailView::layoutAllSubViews()
{
    const double W = DesignSpace::screenWidth();
    setBackgroundColor(UIColor::whiteColor());
    auto tool = UIView::create(CGRectMake(0, 0, W, kToolHeight));
    tool->setBackgroundColor(Palette::filterToolSlate());
    addSubview(tool);
    const ButtonStyle toolButton = ViewFactory::textButton("", UIColor::whiteColor(), 13);
    auto titled = [&toolButton](const char* title) {
        ButtonStyle style = toolButton;
        style.title = title;
        style.font = UIFont::systemFontOfSize(13);
        return style;
    };
    tool->addSubview(ViewFactory::button(CGRectMake(0, 0, 55, kToolHeight), titled("取消"),
                                         weakAction(this, &ScreeningDetailView::cancelToolView)));
    tool->addSubview(ViewFactory::button(CGRectMake(W / 2 - 30, 0, 60, kToolHeight), titled("清空已选"),
                                         weakAction(this, &ScreeningDetailView::clearbtnToolView)));
    tool->addSubview(ViewFactory::button(CGRectMake(W - 55, 0, 55, kToolHeight), titled("确定"),
                                         weakAction(this, &ScreeningDetailView::rightbtnToolView)));

    m_leftTable = UITableView::create(CGRectMake(0, kToolHeight, x(105), 157));
    m_leftTable->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_leftTable->setShowsVerticalScrollIndicator(false);
    m_leftTable->setBackgroundColor(Palette::separatorGrey());
    m_rightTable = UITableView::create(CGRectMake(x(120), kToolHeight, x(255), 157));
    m_rightTable->setShowsVerticalScrollIndicator(false);
    for (const auto& table : {m_leftTable, m_rightTable}) {
        table->setDataSource(weakSelf(this));
        table->setDelegate(weakSelf(this));
        addSubview(table);
    }
}

// While another category is open the airlines are just stored; showOptionsOf picks them up when
// the airline category is chosen.
void ScreeningDetailView::setAirLins(std::vector<std::string> airlines)
{
    m_airLins = std::move(airlines);
    if (m_selectKay == FlightListRules::kAirlineTitle)
        m_rightArr = m_airLins;
    m_rightTable->reloadData();
}

// Replaces the whole dictionary. A category missing from it is shown as row 0, see chosenIndexOf.
void ScreeningDetailView::setResultDic(FlightListRules::FilterDic choices)
{
    m_resultDic = std::move(choices);
    m_rightTable->reloadData();
}

// Uses find, since operator[] would insert the missing key and could not be called in a const
// method.
long ScreeningDetailView::chosenIndexOf(const std::string& category) const
{
    auto it = m_resultDic.find(category);
    return it == m_resultDic.end() ? 0 : it->second;
}

// Departure and arrival share the last branch, as both offer the same time options. The left table
// reloads too, to move the highlight to the new category.
void ScreeningDetailView::showOptionsOf(const std::string& category)
{
    m_selectKay = category;
    if (category == FlightListRules::kCabinTitle)
        m_rightArr = FlightListRules::cabinOptions();
    else if (category == FlightListRules::kAirlineTitle)
        m_rightArr = m_airLins;
    else
        m_rightArr = FlightListRules::timeOptions();
    m_leftTable->reloadData();
    m_rightTable->reloadData();
}

long ScreeningDetailView::numberOfRowsInSection(UITableView* tableView, long)
{
    return tableView == m_leftTable.get() ? 4 : static_cast<long>(m_rightArr.size());
}

std::shared_ptr<UITableViewCell> ScreeningDetailView::cellForRowAtIndexPath(UITableView* tableView,
                                                                            const NSIndexPath& indexPath)
{
    const LabelStyle optionStyle{ViewFactory::font(12), Palette::textMain(), NSTextAlignment::Left, 1};
    if (tableView == m_leftTable.get()) {
        auto cell = tableView->dequeueReusableCellWithIdentifier("leftScreencell");
        if (!cell)
            cell = UITableViewCell::create(UITableViewCellStyle::Default, "leftScreencell");
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        for (const auto& sub : cell->contentView()->subviews())
            if (std::dynamic_pointer_cast<UILabel>(sub))
                sub->removeFromSuperview();
        // A row outside 0 to 3 is drawn as the nearest category and cannot read past the array.
        const auto& category = kScreeningCategories[std::clamp<long>(indexPath.row(), 0, 3)];
        const bool current = m_selectKay == category.title;
        cell->setBackgroundColor(current ? UIColor::whiteColor() : Palette::separatorGrey());
        cell->imageView()->setImage(UIImage::imageNamed(current ? category.chosenIcon : category.icon));
        auto title = ViewFactory::label(CGRectMake(38, 0, 60, kOptionRowHeight), optionStyle, category.title);
        title->setTextColor(current ? Palette::themeBlue() : Palette::textMain());
        cell->contentView()->addSubview(title);
        return cell;
    }
    auto cell = tableView->dequeueReusableCellWithIdentifier("rightScreencell");
    if (!cell)
        cell = UITableViewCell::create(UITableViewCellStyle::Default, "rightScreencell");
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    // A negative row turns into a huge size_t, fails the size test below and gives an empty text.
    const size_t row = static_cast<size_t>(indexPath.row());
    cell->textLabel()->setText(row < m_rightArr.size() ? m_rightArr[row] : std::string());
    cell->textLabel()->setFont(ViewFactory::font(12));
    cell->textLabel()->setTextColor(Palette::textMain());
    // Set on both outcomes, because a reused cell may still carry the checkmark of another row.
    cell->setAccessoryType(indexPath.row() == chosenIndexOf(m_selectKay) ? UITableViewCellAccessoryType::Checkmark
                                                                         : UITableViewCellAccessoryType::None);
    return cell;
}

CGFloat ScreeningDetailView::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return kOptionRowHeight;
}

void ScreeningDetailView::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    if (tableView == m_leftTable.get()) {
        if (indexPath.row() >= 0 && indexPath.row() < 4)
            showOptionsOf(kScreeningCategories[indexPath.row()].title);
        return;
    }
    // One choice a category: tapping row 2 and then row 3 leaves 3. The stored number is an index
    // into the options, not their text.
    m_resultDic[m_selectKay] = indexPath.row();
    m_rightTable->reloadData();
}

// Resets the choices but keeps the panel open on the current category; the delegate hears nothing
// until "确定".
void ScreeningDetailView::clearbtnToolView()
{
    m_resultDic = noFilterChosen();
    m_rightTable->reloadData();
}

// Passes no choices on and leaves m_resultDic as edited. Restoring earlier choices is up to the
// owner, through setResultDic.
void ScreeningDetailView::cancelToolView()
{
    if (auto delegate = m_delegate.lock())
        delegate->showScreenDetailViewWithIsRight(false, std::nullopt);
}

// Sends the complete dictionary, not just the categories changed since the panel was opened.
void ScreeningDetailView::rightbtnToolView()
{
    if (auto delegate = m_delegate.lock())
        delegate->showScreenDetailViewWithIsRight(true, m_resultDic);
}
