/*
 * Runs the date picking screen. CalendarLogic turns the input given to create into month lists;
 * the collection view shows each list as a section, and dayAt maps index paths back to records. A
 * tap restyles the shared records through the logic, hands the day to the caller's block and pops
 * the screen shortly after. m_calendarMonth and m_logic are replaced together, so the records on
 * show are the ones the logic holds.
 */
#include "CalendarViewController.h"

#include "BookableDays.h"
#include "CalendarDayCell.h"
#include "CalendarMonthCollectionViewLayout.h"
#include "CalendarMonthHeaderView.h"
#include "CalendarScale.h"
#include "Dispatch.h"
#include "NSDateZVCalendarLogic.h"
#include "NSRunLoop.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "WeakSelf.h"

#include <cstdio>

namespace {

constexpr const char* kDayCell = "DayCell";
constexpr const char* kMonthHeader = "MonthHeaderView";

} // namespace

// The input must be in place before the view loads, since viewDidLoad builds the months from it.
std::shared_ptr<CalendarViewController> CalendarViewController::create(Input input)
{
    auto calendar = std::make_shared<CalendarViewController>();
    calendar->m_input = std::move(input);
    return calendar;
}

void CalendarViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    setTitle("选择日期");
    m_calendarMonth = getMonthArrayOfDayNumber(kBookableDays);
    setSubViews();
    getDateFromService();
}

void CalendarViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    setNavigation();
}

void CalendarViewController::setNavigation()
{
    if (navigationController())
        addBackButton();
}

NavigationBarStyle CalendarViewController::navigationBarStyle() const
{
    return NavigationBarStyle::theme(UIFont::systemFontOfSize(18));
}

// Starts a fresh logic each time, so a selection made by tapping gives way to the input's date.
// The prices go in before the build, because the build writes them into the day records.
std::vector<CalendarMonth> CalendarViewController::getMonthArrayOfDayNumber(long days, const std::string& toDate)
{
    (void)toDate;
    m_logic = std::make_shared<CalendarLogic>();
    if (m_input.calendarType == CalendarType::Air)
        m_logic->setPriceArray(m_input.airPriceArray);
    return m_logic->reloadCalendarView(std::nullopt, ZVCalendarLogic::dateFromString(m_input.selectedDateString), days,
                                       m_input.calendarType);
}

void CalendarViewController::setSubViews()
{
    const double width = CalendarScale::screenWidth();
    const double height = CalendarScale::screenHeight();
    auto layout = std::make_shared<CalendarMonthCollectionViewLayout>();
    // Seven cells with no spacing fill a row, which keeps the days under their weekday names: at
    // 375 points, 355 / 7 is about 50.7.
    layout->setItemSize(CGSizeMake(CalendarScale::cellSide(), CalendarScale::cellSide()));
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    layout->setSectionInset(UIEdgeInsets{0, 0, 0, 0});
    layout->setHeaderReferenceSize(CGSizeMake(width - 20, CalendarScale::width(68) + 20));

    m_collectionView = UICollectionView::create(CGRectMake(10, 0, width - 20, height - 96), layout);
    m_collectionView->setBackgroundColor(UIColor::whiteColor());
    m_collectionView->setShowsVerticalScrollIndicator(false);
    m_collectionView->setShowsHorizontalScrollIndicator(false);
    // Day cells draw half a point past their edge; clipping would cut that border off the last
    // column.
    m_collectionView->setClipsToBounds(false);
    m_collectionView->registerClass<CalendarDayCell>(kDayCell);
    m_collectionView->registerSupplementaryClass<CalendarMonthHeaderView>(UICollectionElementKindSectionHeader,
                                                                          kMonthHeader);
    // Weak, because the controller owns the grid and a strong reference back would keep both
    // alive.
    m_collectionView->setDataSource(weakSelf(this));
    m_collectionView->setDelegate(weakSelf(this));
    view()->addSubview(m_collectionView);
}

void CalendarViewController::getDateFromService()
{
    // Sends no request: the months are built again from the input before the grid reloads.
    m_calendarMonth = getMonthArrayOfDayNumber(kBookableDays);
    m_collectionView->reloadData();
}

std::shared_ptr<CalendarDayModel> CalendarViewController::dayAt(const NSIndexPath& indexPath) const
{
    const long section = indexPath.section();
    const long item = indexPath.item();
    if (section < 0 || section >= static_cast<long>(m_calendarMonth.size()))
        return nullptr;
    const auto& month = m_calendarMonth[static_cast<size_t>(section)];
    if (item < 0 || item >= static_cast<long>(month.size()))
        return nullptr;
    return month[static_cast<size_t>(item)];
}

// Scrolls the day to the middle and gives the centre of its cell in window coordinates; 0 days
// means today. Gives nothing before the grid exists or for a date outside the lists.
std::optional<CGPoint> CalendarViewController::pointOfDayAfterToday(long days)
{
    if (!m_collectionView)
        return std::nullopt;
    const auto wanted =
        NSCalendar::components(ZVCalendarLogic::dayInTheFollowingDay(NSRunLoop::mainRunLoop().now(), days));
    for (size_t section = 0; section < m_calendarMonth.size(); ++section)
        for (size_t item = 0; item < m_calendarMonth[section].size(); ++item) {
            const auto& day = *m_calendarMonth[section][item];
            // Blanks are skipped because a date can appear twice: 1 June may complete the last row
            // of May and also open June.
            if (day.style == CalendarDayModel::StyleBlank || static_cast<int>(day.year) != wanted.year ||
                static_cast<int>(day.month) != wanted.month || static_cast<int>(day.day) != wanted.day)
                continue;
            const auto path = NSIndexPath::indexPathForItem(static_cast<long>(item), static_cast<long>(section));
            // Unanimated and followed by a layout pass, so that the cell exists when asked for;
            // the grid gives no cell for a day out of view.
            m_collectionView->scrollToItemAtIndexPath(path, UICollectionViewScrollPosition::CenteredVertically, false);
            m_collectionView->layoutIfNeeded();
            const auto cell = m_collectionView->cellForItemAtIndexPath(path);
            if (!cell)
                return std::nullopt;
            const CGRect frame = cell->convertRectToView(cell->bounds(), nullptr);
            return CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame));
        }
    return std::nullopt;
}

long CalendarViewController::numberOfSectionsInCollectionView(UICollectionView* collectionView)
{
    (void)collectionView;
    return static_cast<long>(m_calendarMonth.size());
}

long CalendarViewController::numberOfItemsInSection(UICollectionView* collectionView, long section)
{
    (void)collectionView;
    if (section < 0 || section >= static_cast<long>(m_calendarMonth.size()))
        return 0;
    return static_cast<long>(m_calendarMonth[static_cast<size_t>(section)].size());
}

std::shared_ptr<UICollectionViewCell> CalendarViewController::cellForItemAtIndexPath(UICollectionView* collectionView,
                                                                                     const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<CalendarDayCell>(
        collectionView->dequeueReusableCellWithReuseIdentifier(kDayCell, indexPath));
    // Set even when the record is null, or a reused cell would keep its former day.
    if (cell)
        cell->setModel(dayAt(indexPath));
    return cell;
}

std::shared_ptr<UICollectionReusableView>
CalendarViewController::viewForSupplementaryElementOfKind(UICollectionView* collectionView, const std::string& kind,
                                                          const NSIndexPath& indexPath)
{
    if (kind != UICollectionElementKindSectionHeader)
        return nullptr;
    // Index 15 is the 16th of the month with no leading blanks and the 10th with six, so its year
    // and month are the section's.
    auto header = std::dynamic_pointer_cast<CalendarMonthHeaderView>(
        collectionView->dequeueReusableSupplementaryViewOfKind(kind, kMonthHeader, indexPath));
    // Record 15 always lies in the month itself: at most six blanks lead.
    if (auto day = dayAt(NSIndexPath::indexPathForItem(15, indexPath.section())); header && day) {
        char title[64];
        std::snprintf(title, sizeof title, "%lu年 %lu月", day->year, day->month);
        header->masterLabel()->setText(title);
    }
    return header;
}

bool CalendarViewController::shouldSelectItemAtIndexPath(UICollectionView* collectionView, const NSIndexPath& indexPath)
{
    (void)collectionView;
    (void)indexPath;
    return true;
}

void CalendarViewController::didSelectItemAtIndexPath(UICollectionView* collectionView, const NSIndexPath& indexPath)
{
    (void)collectionView;
    auto day = dayAt(indexPath);
    // Once a day has been answered, taps in the short time before the screen closes are dropped,
    // so the block runs once.
    if (!day || m_answered || !m_logic)
        return;
    const bool selectable = day->style == CalendarDayModel::StyleWeekday ||
                            day->style == CalendarDayModel::StyleWeekend ||
                            day->style == CalendarDayModel::StyleSelected;
    // A selected day outside the range (a past date handed in) is shown but never answered.
    if (!selectable || !m_logic->isBookable(*day))
        return;
    // Changes nothing for the day already selected, but that day is still answered below, so a tap
    // can confirm the current date.
    m_logic->selectLogic(day);
    if (m_input.calendarblock) {
        // Set before the call, so that a tap handled while the block runs is dropped too.
        m_answered = true;
        auto block = m_input.calendarblock;
        block(day);
        // The close holds the screen until it runs.
        auto self = weakSelf(this).lock();
        dispatch_after(0.2, dispatch_get_main_queue(), [self] {
            if (auto navigation = self->navigationController())
                navigation->popViewControllerAnimated(true);
        });
    }
    // Cells copy the style when given a record, so the old and the new day need a reload to show
    // the change.
    m_collectionView->reloadData();
}
