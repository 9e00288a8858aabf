/*
 * Builds the row of one flight and refills it whenever the table reuses the cell. create()
 * constructs the cell and lays out its labels once; setCellSubViewWithModel then replaces the text
 * of each label, so nothing of the previous flight remains. The fare is the one label with mixed
 * styles, set over ranges of its text.
 */
#include "flights/QueryBookTableCell.h"

#include "flights/FlightDiscountText.h"

#include "NSAttributedString.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

// The labels exist only after layoutAllSubViews, so a cell must be made here before it can be
// filled.
std::shared_ptr<QueryBookTableCell> QueryBookTableCell::create()
{
    auto cell = std::make_shared<QueryBookTableCell>();
    cell->layoutAllSubViews();
    return cell;
}

QueryBookTableCell::QueryBookTableCell() : UITableViewCell(UITableViewCellStyle::Default, kIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

// Adds to the content view, which is where UIKit expects the subviews of a cell, and not to the
// cell itself.
std::shared_ptr<UILabel> QueryBookTableCell::createLabelWithFrame(CGRect frame, const UIColor& color, double size,
                                                                  NSTextAlignment alignment)
{
    auto label = ViewFactory::label(frame, LabelStyle{ViewFactory::font(size), color, alignment, 1});
    contentView()->addSubview(label);
    return label;
}

void QueryBookTableCell::layoutAllSubViews()
{
    m_startLab = createLabelWithFrame(CGRectMake(x(14), y(15), x(80), y(15)), Palette::textMain(), 15);
    m_endLabel = createLabelWithFrame(CGRectMake(x(187), y(15), x(80), y(15)), Palette::textMain(), 15);
    // The price and the discount both end at x(360), 250 + 110 and 310 + 50, so their
    // right-aligned texts line up.
    m_priceLab = createLabelWithFrame(CGRectMake(x(250), y(15), x(110), y(15)), Palette::textSecondary(), 10,
                                      NSTextAlignment::Right);
    m_originLab = createLabelWithFrame(CGRectMake(x(14), y(37), x(115), y(12)), Palette::textSecondary(), 12);
    m_terminalLab = createLabelWithFrame(CGRectMake(x(187), y(37), x(115), y(12)), Palette::textSecondary(), 12);
    m_discountLab = createLabelWithFrame(CGRectMake(x(310), y(37), x(50), y(10)), Palette::textSecondary(), 10,
                                         NSTextAlignment::Right);
    auto arrow = UIImageView::create(CGRectMake(x(93), y(24), x(55), y(5)));
    arrow->setImage(UIImage::imageNamed("book_airline"));
    contentView()->addSubview(arrow);
    m_airline = createLabelWithFrame(CGRectMake(x(14), y(57), x(150), y(15)), Palette::textSecondary(), 12);
}

void QueryBookTableCell::setCellSubViewWithModel(const BookFlightModel& flight)
{
    m_startLab->setText(flight.depTimeStr);
    m_endLabel->setText(flight.arriTimeStr);
    m_originLab->setText(flight.orgCity);
    m_terminalLab->setText(flight.dstCity);
    m_airline->setText(flight.flightNoStr);

    // "￥" and "起" small, the amount large; everything red but "起".
    NSAttributes small;
    small.font = ViewFactory::font(10);
    small.foregroundColor = Palette::textSecondary();
    NSAttributedString price(flight.basePriceStr, small);
    const size_t length = price.length();
    // Two characters are the least that can hold a first and a last sign; a shorter text keeps the
    // small grey style, and length - 2 cannot wrap below zero.
    if (length >= 2) {
        NSAttributes red;
        red.foregroundColor = Palette::priceRed();
        // The ranges are a start and a length. For "￥500起", 5 characters long, red covers {0, 4}
        // and the large font {1, 3}, which is just "500".
        price.addAttributes(red, {0, length - 1});
        NSAttributes large;
        large.font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(15));
        // Applied after the small font, so it replaces that font on the amount; the red colour is
        // a separate attribute and stays.
        price.addAttributes(large, {1, length - 2});
    }
    m_priceLab->setAttributedText(price);
    // A full fare gives an empty text, which also clears the discount left by a reused cell.
    m_discountLab->setText(flightDiscountText(flight.discount));
}
