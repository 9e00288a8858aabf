/*
 * Shows an order's route and state in the top strip of its row, with a select button in the delete
 * mode. `setupUI` fixes the sizes and `layoutSubviews` the final positions, which shift with the
 * mode. The selection mark lives in the shared order, so other holders of that order see it too.
 * Set the status before the order, since `setStatus` writes the plain tab text over "退票中".
 */
#include "flights/TripOrderCellProdctView.h"

#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<TripOrderCellProdctView> TripOrderCellProdctView::create(CGRect frame)
{
    // `setupUI` must follow construction, because layout and the setters use the subviews without
    // checking them.
    auto strip = std::make_shared<TripOrderCellProdctView>(frame);
    strip->setupUI();
    return strip;
}

TripOrderCellProdctView::TripOrderCellProdctView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
}

void TripOrderCellProdctView::setupUI()
{
    const LabelStyle text{UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)), Palette::textMain(),
                          NSTextAlignment::Left, 1};
    m_selectButton = UIButton::create(CGRectMake(x(10), 0, x(16), x(16)));
    m_selectButton->setBackgroundImage(UIImage::imageNamed("userCenter_unSelected"), UIControlStateNormal);
    m_selectButton->setBackgroundImage(UIImage::imageNamed("userCenter_selected"), UIControlStateSelected);
    m_selectButton->addTarget(weakAction(this, &TripOrderCellProdctView::selectedBtnDidClick),
                              UIControlEventTouchUpInside);
    m_selectButton->setHidden(true);
    addSubview(m_selectButton);
    m_iconImageView = UIImageView::create(CGRectMake(x(10), 0, x(20), y(14.5)));
    m_iconImageView->setImage(UIImage::imageNamed("usercenter_tripOrder_icon"));
    addSubview(m_iconImageView);
    // The zero origin is a placeholder; `layoutSubviews` places this label and the state label.
    m_nameLabel = ViewFactory::label(CGRectMake(0, 0, x(180), y(18)), text);
    addSubview(m_nameLabel);
    LabelStyle state = text;
    state.color = Palette::themeBlue();
    state.alignment = NSTextAlignment::Right;
    m_payStatusLabel = ViewFactory::label(CGRectMake(0, 0, x(100), y(18)), state);
    addSubview(m_payStatusLabel);
    auto line = UIView::create(CGRectMake(x(10), frame().size.height - 0.5, frame().size.width - x(10), 0.5));
    line->setBackgroundColor(Palette::separatorGrey());
    addSubview(line);
}

void TripOrderCellProdctView::layoutSubviews()
{
    UIView::layoutSubviews();
    const double h = bounds().size.height;
    const double W = bounds().size.width;
    // Changes only the position: the view keeps its size and is centred in the strip's height.
    auto centre = [h](UIView& view, double left) {
        const CGSize size = view.frame().size;
        view.setFrame(CGRectMake(left, (h - size.height) / 2, size.width, size.height));
    };
    // Placed from left to right, each taking its start from the one before, so the order matters.
    // In scaled widths the icon starts at 10, or at 10 + 16 + 10 = 36 when editing, and the name
    // at 41 or 67.
    centre(*m_selectButton, x(10));
    centre(*m_iconImageView, m_isEdting ? CGRectGetMaxX(m_selectButton->frame()) + x(10) : x(10));
    centre(*m_nameLabel, CGRectGetMaxX(m_iconImageView->frame()) + x(11));
    centre(*m_payStatusLabel, W - x(10) - x(100));
}

void TripOrderCellProdctView::setStatus(TripOrderStatus status)
{
    m_status = status;
    const char* text = status == TripOrderStatus::Unpaid ? "待付款"
                       : status == TripOrderStatus::Paid ? "已付款"
                                                         : "已退票";
    m_payStatusLabel->setText(text);
}

void TripOrderCellProdctView::setOrderModel(std::shared_ptr<TripOrderModel> order)
{
    m_orderModel = std::move(order);
    if (!m_orderModel)
        return;
    // Outside the delete mode the button is hidden and its mark can wait: `setIsEdting` copies it
    // when editing starts, so either call may come first.
    if (m_isEdting)
        m_selectButton->setSelected(m_orderModel->isSelected);
    m_nameLabel->setText(m_orderModel->orgcity + "-" + m_orderModel->dstcity);
    // Writes the tab's text again first, so "退票中" from an earlier order does not stay on a reused
    // strip; only then may a refund under way replace it.
    setStatus(m_status);
    if (m_orderModel->isRefunding())
        m_payStatusLabel->setText("退票中");
}

void TripOrderCellProdctView::setIsEdting(bool editing)
{
    m_isEdting = editing;
    m_selectButton->setHidden(!editing);
    if (editing && m_orderModel)
        m_selectButton->setSelected(m_orderModel->isSelected);
    // The icon and name start further right while editing, so the strip has to be laid out again.
    setNeedsLayout();
}

void TripOrderCellProdctView::selectedBtnDidClick()
{
    // The button does not toggle by itself: its state is flipped here, then copied into the order
    // so both agree.
    m_selectButton->setSelected(!m_selectButton->isSelected());
    if (m_orderModel)
        m_orderModel->isSelected = m_selectButton->isSelected();
}
