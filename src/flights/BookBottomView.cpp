/*
 * Builds a bar of filter buttons, where the first opens the detailed filter and the others sort
 * the results. Each button's tag is kFirstFilterTag plus its index, which ties it to its image,
 * title and sort key. A tap on a sort button resets the others, reports key and direction to the
 * weakly held delegate, and then changes the caption.
 */
#include "flights/BookBottomView.h"

#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;

namespace {

constexpr long kFirstFilterTag = 100;
const char* const kBottomImages[] = {"air_filter", "air_filter_time", "air_filter_duration", "air_filter_pirce"};
const char* const kBottomTitles[] = {"筛选", "时间", "耗时", "价格"};
// The captions of a sort key after a tap: [key][0] ascending, [key][1] descending.
const char* const kSortCaptions[][2] = {
    {"时间从早到晚", "时间从晚到早"}, {"耗时从短到长", "耗时从长到短"}, {"价格从低到高", "价格从高到低"}};

} // namespace

std::shared_ptr<BookBottomView> BookBottomView::create(CGRect frame)
{
    auto bar = std::make_shared<BookBottomView>(frame);
    bar->layoutAllSubViews();
    return bar;
}

BookBottomView::BookBottomView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(Palette::flightBarBlue());
}

void BookBottomView::layoutAllSubViews()
{
    const double h = frame().size.height;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        auto button = FilterButton::create(CGRectMake(x(94) * static_cast<double>(i), 0, x(94), h));
        button->setTag(kFirstFilterTag + static_cast<long>(i));
        button->show(kBottomImages[i], kBottomTitles[i], false);
        button->addTarget(weakAction(this, &BookBottomView::filterBtnClick), UIControlEventTouchUpInside);
        addSubview(button);
        m_buttons[i] = button;
    }
}

void BookBottomView::initFilterBtnWithTag(long tag)
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // The tapped button is skipped, so its isSelect survives and a second tap can reverse the
        // direction.
        if (m_buttons[i]->tag() == tag)
            continue;
        m_buttons[i]->isSelect = false;
        m_buttons[i]->show(kBottomImages[i], kBottomTitles[i], false);
    }
}

void BookBottomView::filterBtnClick(UIButton* sender)
{
    auto* button = dynamic_cast<FilterButton*>(sender);
    if (!button)
        return;
    const long key = button->tag() - kFirstFilterTag;
    if (key == 0) {
        if (auto delegate = m_delegate.lock())
            delegate->showScreenDetailView();
        return;
    }
    if (key < 1 || key > 3)
        return;
    initFilterBtnWithTag(button->tag());
    // isSelect holds the direction the next tap asks for. After a reset, a tap on tag 101 gives
    // key 1, ascending and kSortCaptions[0][0], and the next tap gives descending and
    // kSortCaptions[0][1].
    const bool descending = button->isSelect;
    if (auto delegate = m_delegate.lock())
        delegate->forScreeningresults(key, descending);
    button->show(descending ? "book_filter_down" : "book_filter_up", kSortCaptions[key - 1][descending ? 1 : 0], true);
    button->isSelect = !button->isSelect;
}
