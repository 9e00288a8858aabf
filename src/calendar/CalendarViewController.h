#pragma once

#include "CalendarLogic.h"
#include "UICollectionView.h"
#include "UICollectionViewDataSource.h"
#include "UICollectionViewDelegate.h"
#include "ui/BaseViewController.h"

#include <functional>
#include <optional>
#include <vector>

// The booking calendar: the months from this one to the month 365 days ahead as a grid with
// pinned month headers. A tap on a bookable day answers it through `calendarblock` and closes the
// screen 0.2 seconds later.
class CalendarViewController : public BaseViewController,
                               public UICollectionViewDataSource,
                               public UICollectionViewDelegate {
public:
    using CalendarBlock = std::function<void(const std::shared_ptr<CalendarDayModel>& day)>;

    struct Input {
        CalendarType calendarType = CalendarType::Lunar; // the air mode shows prices
        std::vector<CalendarAirPrice> airPriceArray{};   // air mode: each day's fare
        std::string selectedDateString{};                // "yyyy-MM-dd"; today when unset or unreadable
        CalendarBlock calendarblock{};                   // the chosen day
    };
    static std::shared_ptr<CalendarViewController> create(Input input);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

    // UICollectionViewDataSource
    long numberOfSectionsInCollectionView(UICollectionView* collectionView) override;
    long numberOfItemsInSection(UICollectionView* collectionView, long section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView* collectionView,
                                                                 const NSIndexPath& indexPath) override;
    std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(UICollectionView* collectionView,
                                                                                const std::string& kind,
                                                                                const NSIndexPath& indexPath) override;

    // UICollectionViewDelegate
    bool shouldSelectItemAtIndexPath(UICollectionView* collectionView, const NSIndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView* collectionView, const NSIndexPath& indexPath) override;

    // Where the day `days` after today lies in the window, scrolled into view (a script's "tap day"
    // line taps there); nothing when the calendar has no such day.
    std::optional<CGPoint> pointOfDayAfterToday(long days);

    // For tests
    const Input& input() const { return m_input; }
    const std::shared_ptr<UICollectionView>& collectionView() const { return m_collectionView; }
    const std::vector<CalendarMonth>& calendarMonth() const { return m_calendarMonth; }

private:
    std::vector<CalendarMonth> getMonthArrayOfDayNumber(long days, const std::string& toDate = "");
    void setCalendartitle(const std::string& title) { setTitle(title); }

    void setSubViews();
    void setNavigation();
    void getDateFromService();
    std::shared_ptr<CalendarDayModel> dayAt(const NSIndexPath& indexPath) const;

    Input m_input;
    std::shared_ptr<UICollectionView> m_collectionView;
    std::vector<CalendarMonth> m_calendarMonth;
    std::shared_ptr<CalendarLogic> m_logic;
    bool m_answered = false;
};
