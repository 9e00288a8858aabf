/*
 * Shows a fixed list of text options over a background picture and reports taps on it. create()
 * constructs the view and then runs setupSubviews(), which makes the table and names this view as
 * its data source and delegate. The table asks back for row count and cells, both answered from
 * m_titles, and passes a tap on to m_delegate.
 */
#include "catalogue/FilterView.h"

#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

std::shared_ptr<FilterView> FilterView::create(CGRect frame, const std::vector<std::string>& titles)
{
    auto view = std::make_shared<FilterView>(frame, titles);
    // Runs after make_shared because weakSelf(this) needs an object that a shared_ptr already
    // owns; inside the constructor there is no owner yet.
    view->setupSubviews();
    return view;
}

FilterView::FilterView(CGRect frame, std::vector<std::string> titles) : UIView(frame), m_titles(std::move(titles)) {}

void FilterView::setupSubviews()
{
    const double w = frame().size.width;
    const double h = frame().size.height;
    auto background = UIImageView::create(CGRectMake(0, 0, w, h));
    background->setImage(UIImage::imageNamed("guarantee_chooseBg"));
    background->setAlpha(0.9);
    addSubview(background);

    const double top = DesignSpace::y(6);
    m_tableView = UITableView::create(CGRectMake(0, top, w, h - top));
    m_tableView->setBackgroundColor(UIColor::clearColor());
    m_tableView->setClipsToBounds(true);
    // With scrolling off, rows below the table's edge cannot be reached, so the creation frame has
    // to be tall enough for the titles.
    m_tableView->setScrollEnabled(false);
    m_tableView->setSeparatorInset(UIEdgeInsetsMake(0, 5, 0, 5));
    m_tableView->setLayoutMargins(UIEdgeInsetsMake(0, 5, 0, 5));
    m_tableView->layer()->setCornerRadius(4);
    m_tableView->registerClass<UITableViewCell>(kCellIdentifier);
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    addSubview(m_tableView);
}

long FilterView::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(m_titles.size());
}

std::shared_ptr<UITableViewCell> FilterView::cellForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    cell->setBackgroundColor(UIColor::clearColor());
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->textLabel()->setTextAlignment(NSTextAlignment::Center);
    cell->textLabel()->setFont(UIFont::systemFontOfSize(10));
    cell->textLabel()->setTextColor(Palette::textSecondary());
    const auto row = static_cast<size_t>(indexPath.row());
    // The text is written even when blank, so a reused cell does not keep an old title. A negative
    // row becomes a huge size_t and also ends up blank.
    cell->textLabel()->setText(row < m_titles.size() ? m_titles[row] : "");
    return cell;
}

void FilterView::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    // The delegate is held weakly: once it is gone, the tap is dropped.
    if (auto delegate = m_delegate.lock())
        delegate->filterView(this, indexPath.row());
}
