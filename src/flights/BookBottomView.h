#pragma once

#include "flights/FilterButton.h"

#include "UIView.h"

#include <array>
#include <memory>

// What the bottom bar tells the flight list.
class BookBottomDelegate {
public:
    virtual ~BookBottomDelegate() = default;
    // Sort key 1 time, 2 duration, 3 price; `isAscend` true asks for descending order.
    virtual void forScreeningresults(long key, bool isAscend) = 0;
    virtual void showScreenDetailView() = 0;
};

// The flight list's bottom bar: "筛选" and the three sort keys; each sort key alternates between
// ascending and descending, and choosing another key resets the previous one.
class BookBottomView : public UIView {
public:
    static std::shared_ptr<BookBottomView> create(CGRect frame);
    explicit BookBottomView(CGRect frame);

    void setDelegate(std::weak_ptr<BookBottomDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    void layoutAllSubViews();
    void filterBtnClick(UIButton* button);
    void initFilterBtnWithTag(long tag);

    std::weak_ptr<BookBottomDelegate> m_delegate;
    std::array<std::shared_ptr<FilterButton>, 4> m_buttons;
};
