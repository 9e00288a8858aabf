/*
 * Shows a short list of texts at the bottom of the screen and reports the row that is tapped.
 * create() constructs the sheet and then runs setSubViews(), which sizes the table from the number
 * of texts and covers the remaining height with a tappable clear view. The table calls back into
 * the sheet for its cells and selections, and either kind of tap ends by removing the sheet.
 */
#include "ui/CommonSheetView.h"

#include "UILabel.h"
#include "UITableView.h"
#include "UITapGestureRecognizer.h"
#include "WeakSelf.h"
#include "ui/CommonSheetTableViewCell.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

std::shared_ptr<CommonSheetView> CommonSheetView::create(CGRect frame, std::vector<std::string> sheetArrays,
                                                         std::string hightlight)
{
    auto sheet = std::make_shared<CommonSheetView>(frame, std::move(sheetArrays), std::move(hightlight));
    sheet->setSubViews();
    return sheet;
}

CommonSheetView::CommonSheetView(CGRect frame, std::vector<std::string> sheetArrays, std::string hightlight)
    : UIView(frame), m_sheetArrays(std::move(sheetArrays)), m_showContent(std::move(hightlight))
{
}

void CommonSheetView::setSubViews()
{
    const double W = DesignSpace::screenWidth(), H = DesignSpace::screenHeight();
    const double rowHeight = DesignSpace::x(40);
    // Three rows of 40 points make a table 120 high; on a screen 667 high it starts at 547, and
    // the clear view fills 0 to 547.
    const double tableHeight = static_cast<double>(m_sheetArrays.size()) * rowHeight;
    setBackgroundColor(Palette::shadeBlack());

    m_tableView = UITableView::create(CGRectMake(0, H - tableHeight, W, tableHeight));
    m_tableView->setBackgroundColor(UIColor::whiteColor());
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setShowsHorizontalScrollIndicator(false);
    m_tableView->setScrollEnabled(false);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->registerClassForCellReuseIdentifier(
        [](const std::string& identifier) { return CommonSheetTableViewCell::create(identifier); }, kCellIdentifier);
    // Needs the sheet to be owned by a shared pointer already, which is why create() calls this
    // after construction.
    auto self = std::static_pointer_cast<CommonSheetView>(sharedView());
    m_tableView->setDataSource(self);
    m_tableView->setDelegate(self);
    addSubview(m_tableView);

    auto veil = UIView::create(CGRectMake(0, 0, W, H - tableHeight));
    veil->setBackgroundColor(UIColor::clearColor());
    // The recognizer belongs to this separate view and not to the sheet, so a tap on a row reaches
    // the table and does not cancel.
    veil->addGestureRecognizer(UITapGestureRecognizer::create(weakAction(this, &CommonSheetView::cancelBackView)));
    addSubview(veil);
}

void CommonSheetView::cancelBackView()
{
    removeFromSuperview();
}

long CommonSheetView::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(m_sheetArrays.size());
}

std::shared_ptr<UITableViewCell> CommonSheetView::cellForRowAtIndexPath(UITableView* tableView,
                                                                        const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<CommonSheetTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = CommonSheetTableViewCell::create(kCellIdentifier);
    const auto row = static_cast<size_t>(indexPath.row());
    // A row past the end gives an empty text; the reference keeps that temporary string alive
    // until the function returns.
    const std::string& text = row < m_sheetArrays.size() ? m_sheetArrays[row] : std::string();
    cell->contentLabel()->setText(text);
    // Compared by text, so equal entries are all highlighted, and an empty m_showContent matches
    // no row that has text. Both colours are set explicitly because the cell may be a reused one.
    cell->contentLabel()->setTextColor(text == m_showContent ? Palette::themeBlue() : Palette::textMain());
    // The last row has no line: with three texts, row 2 gives 2 + 1 == 3.
    cell->lineView()->setHidden(row + 1 == m_sheetArrays.size());
    return cell;
}

CGFloat CommonSheetView::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return DesignSpace::x(40);
}

void CommonSheetView::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    // Holds the sheet through the callback: the delegate may drop the last other reference to it,
    // and removeFromSuperview() still has to run on a living object.
    auto keepAlive = sharedView();
    if (auto delegate = m_delegate.lock())
        delegate->commonSheetView(this, indexPath.row());
    removeFromSuperview();
}
