/*
 * Lays out and fills the table row of an insured person. The constructor builds four labels and a
 * line once; setModel later changes only texts, never frames. Because it writes all four labels on
 * each call, a cell reused for another person shows nothing of the one before.
 */
#include "orders/FailureOrdersCell.h"

#include "UILabel.h"
#include "orders/InsuranceOrderDetailModel.h"
#include "orders/InsuranceOrderStatus.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;

std::shared_ptr<FailureOrdersCell> FailureOrdersCell::create()
{
    return std::make_shared<FailureOrdersCell>(UITableViewCellStyle::Default, kIdentifier);
}

FailureOrdersCell::FailureOrdersCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(UIColor::whiteColor());
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_nameLab =
        ViewFactory::label(CGRectMake(x(37), 17, x(300), 17), ViewFactory::bodyLabel(Palette::textSecondary(), 14));
    m_nameLab->setNumberOfLines(1);
    // The height of 17 given above is provisional. The font's own line height replaces it, and the
    // price label takes its top and height from the result: with a line height of 16.7 it starts
    // at 17 + 16.7 + 12 = 45.7.
    m_nameLab->setFrame(CGRectMake(x(37), 17, x(300), m_nameLab->font().lineHeight()));
    const double priceTop = CGRectGetMaxY(m_nameLab->frame()) + 12;
    m_priceLabe = ViewFactory::label(CGRectMake(x(37), priceTop, x(300), m_nameLab->frame().size.height),
                                     ViewFactory::bodyLabel(Palette::textSecondary(), 14));
    m_stateLab =
        ViewFactory::label(CGRectMake(x(320), 31, x(100), 17), ViewFactory::bodyLabel(Palette::themeBlue(), 14));
    auto line = UIView::create(CGRectMake(x(13), 72, x(350), 1));
    line->setBackgroundColor(Palette::separatorGrey());
    m_failureLab =
        ViewFactory::label(CGRectMake(x(305), 83, x(100), 17), ViewFactory::bodyLabel(Palette::failureRed(), 14));
    for (const auto& view :
         std::initializer_list<std::shared_ptr<UIView>>{m_nameLab, m_priceLabe, m_stateLab, line, m_failureLab})
        contentView()->addSubview(view);
}

void FailureOrdersCell::setModel(const InsuredModel& model)
{
    m_model = model;
    m_nameLab->setText("被保险人姓名：" + model.name.value_or(""));
    m_priceLabe->setText("订单金额：" + InsuranceOrderDetailModel::amountText(model.price) + "元");
    // The person's own state, not one fixed text for every person of the row kind.
    m_stateLab->setText(InsuranceOrderStatus::text(model.policystatus.value_or("")).value_or(""));
    // Only the exact text "0" reads as surrendered; a missing value counts as empty and gets the
    // other text.
    m_failureLab->setText(model.surrenderby.value_or("") == "0" ? "已退保" : "出单失败");
}
