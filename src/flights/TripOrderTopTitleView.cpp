/*
 * Shows an order's state on the left and, for a paid order, its total on the right. create()
 * builds the labels that setOrderModel() writes to, so it comes first.
 */
#include "flights/TripOrderTopTitleView.h"

#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<TripOrderTopTitleView> TripOrderTopTitleView::create(CGRect frame)
{
    auto header = std::make_shared<TripOrderTopTitleView>(frame);
    header->setupUI();
    return header;
}

TripOrderTopTitleView::TripOrderTopTitleView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
}

void TripOrderTopTitleView::setupUI()
{
    // The labels are placed once from the frame given to create(), so its size must be final by
    // then.
    const double W = frame().size.width;
    const double h = frame().size.height;
    const UIFont font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14));
    // Each label takes 0.4 of the width. With a width of 375 and x(10) equal to 10, the left one
    // spans 10 to 160 and the right one 215 to 365, so they cannot overlap.
    m_statusLabel = ViewFactory::label(CGRectMake(x(10), (h - y(18)) / 2, 0.4 * W, y(18)),
                                       LabelStyle{font, Palette::priceRed(), NSTextAlignment::Left, 1});
    m_priceLabel = ViewFactory::label(CGRectMake(W - x(10) - 0.4 * W, (h - y(18)) / 2, 0.4 * W, y(18)),
                                      LabelStyle{font, Palette::priceRed(), NSTextAlignment::Right, 1});
    addSubview(m_statusLabel);
    addSubview(m_priceLabel);
}

void TripOrderTopTitleView::setOrderModel(const TripOrderModel& order)
{
    switch (order.orderstatus) {
    case 0:
        m_statusLabel->setText("待付款");
        m_priceLabel->setText("");
        break;
    case 1:
        m_statusLabel->setText("已付款");
        m_priceLabel->setText("总价 :¥ " + order.totalprice.shortText());
        break;
    case 2:
        // Only the exact text "0" means that the refund is still under way; any other value, an
        // empty one included, is shown as refunded.
        if (order.refundticket == "0") {
            m_statusLabel->setText("退票中");
            m_priceLabel->setText("");
        } else {
            m_statusLabel->setText("已退票");
        }
        break;
    default:
        break;
    }
}
