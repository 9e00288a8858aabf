/*
 * Lays out one goods row and reports taps on its exchange button. The constructor makes the views
 * once; setModel() refills them and keeps a copy of the goods, and a tap passes that copy to the
 * delegate. A reused cell thus reports the goods it shows, provided setModel() ran for the new
 * row.
 */
#include "rewards/IntegralTableViewCell.h"

#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "WebImage.h"
#include "net/NXServerPaths.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;

// Every size of the row scales with the screen's width, the vertical ones too.
IntegralTableViewCell::IntegralTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    const double W = DesignSpace::screenWidth();
    // The limit of one line keeps a long name from running into the stock below it.
    const auto textStyle = LabelStyle{ViewFactory::font(14), Palette::textMain(), NSTextAlignment::Left, 1};

    m_productImageView = UIImageView::create(CGRectMake(x(10), x(10), x(100), x(100)));
    m_productImageView->setBackgroundColor(UIColor::grayColor());
    contentView()->addSubview(m_productImageView);
    m_nameLabel = ViewFactory::label(CGRectMake(x(120), x(21), W - x(120), x(14)), textStyle);
    contentView()->addSubview(m_nameLabel);
    // 60 - 7 centres the 14 high label on 60, the middle of a row 120 high.
    m_storeLabel = ViewFactory::label(CGRectMake(x(120), x(60) - x(7), W - x(120), x(14)), textStyle);
    contentView()->addSubview(m_storeLabel);
    // Starting at 120 with a width of W less 212, the label ends at W less 92, where the button
    // begins.
    m_integralLabel = ViewFactory::label(CGRectMake(x(120), x(81), W - x(212), x(14)), textStyle);
    contentView()->addSubview(m_integralLabel);

    ButtonStyle exchange = ViewFactory::textButton("立即兑换", UIColor::whiteColor(), 14);
    exchange.backgroundColor = Palette::themeBlue();
    exchange.cornerRadius = 4;
    // The button lives inside the cell, so the cell is there whenever it is tapped.
    m_exchangeBtn = ViewFactory::button(CGRectMake(W - x(92), x(79), x(82), x(30)), exchange,
                                        [this](UIControl*) { exchangeBtnClicked(); });
    contentView()->addSubview(m_exchangeBtn);
}

void IntegralTableViewCell::setModel(const IntegralModel& model)
{
    // Kept as a copy, so a tap still has its goods after the controller has replaced its list.
    m_model = model;
    m_nameLabel->setText("名称：" + model.goodsname.value_or(""));
    m_storeLabel->setText("库存：" + std::to_string(model.stock) + "个");
    m_integralLabel->setText("所需积分：" + std::to_string(model.consumptionintegral) + "分");
    WebImage::setImageWithURL(m_productImageView, NXServerPaths::getImageFullPath(model.goodspicture.value_or("")),
                              UIImage::imageNamed("default_vertical"));
}

void IntegralTableViewCell::exchangeBtnClicked()
{
    // The cell doesn't keep its delegate alive; once that is gone, a tap does nothing.
    if (auto delegate = m_delegate.lock())
        delegate->passClickedProductModel(m_model);
}
