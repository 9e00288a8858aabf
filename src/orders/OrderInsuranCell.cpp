/*
 * Lays out the card of one insured person in code and passes its taps on through three optional
 * callbacks. The views are built once at creation; filling the card later replaces texts and the
 * mark, so one cell can serve person after person. A tap on the mark changes the cell's own copy
 * of the person, and the lasting selection is left to whoever set the callback.
 */
#include "orders/OrderInsuranCell.h"

#include "CALayer.h"
#include "NSAttributedString.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "orders/InsuranceOrderDetailModel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/TwoToneText.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;

std::shared_ptr<OrderInsuranCell> OrderInsuranCell::create()
{
    auto cell = std::make_shared<OrderInsuranCell>(UITableViewCellStyle::Default, kIdentifier);
    // Runs after make_shared has returned, as a weak reference to the cell needs a shared owner,
    // which does not exist yet inside the constructor.
    cell->setupUI();
    return cell;
}

OrderInsuranCell::OrderInsuranCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(UIColor::whiteColor());
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    // A 112-point row shows only the top strip of its buttons, as the next row covers the rest.
    setClipsToBounds(true);
}

void OrderInsuranCell::setupUI()
{
    m_chooseBtn = UIButton::create(CGRectMake(x(13), 41, 17, 17));
    m_chooseBtn->setImage(UIImage::imageNamed("message_manager_normal"), UIControlStateNormal);
    m_chooseBtn->setImage(UIImage::imageNamed("userCenter_selected"), UIControlStateSelected);
    // Negative insets widen the touch area by 15 points on each side, so the 17-point mark answers
    // across about 47 points.
    m_chooseBtn->setHitTestEdgeInsets(UIEdgeInsetsMake(-15, -15, -15, -15));
    m_chooseBtn->addTarget(weakAction(this, &OrderInsuranCell::chooseClicked), UIControlEventTouchUpInside);
    contentView()->addSubview(m_chooseBtn);

    // The tops run 17, 46 and 75, each 12 below the label before; the third label ends at 92, just
    // above the line at 93.
    double top = 17;
    for (auto* label : {&m_nameLab, &m_orderLab, &m_priceLabe}) {
        *label =
            ViewFactory::label(CGRectMake(x(37), top, x(300), 17), ViewFactory::bodyLabel(Palette::textMain(), 14));
        (*label)->setNumberOfLines(1);
        contentView()->addSubview(*label);
        top = CGRectGetMaxY((*label)->frame()) + 12;
    }

    auto line = UIView::create(CGRectMake(x(13), 93, x(350), 1));
    line->setBackgroundColor(Palette::separatorGrey());
    contentView()->addSubview(line);

    // Both buttons reach from 100 to 135, so a row of 142 shows them whole.
    auto check = UIButton::create(CGRectMake(x(185), 100, x(84), 35));
    check->setBackgroundColor(UIColor::whiteColor());
    check->setTitle("查看保单", UIControlStateNormal);
    check->setTitleColor(Palette::textMain(), UIControlStateNormal);
    check->layer()->setBorderWidth(1);
    check->layer()->setBorderColor(Palette::borderGrey());
    check->addTarget(weakAction(this, &OrderInsuranCell::checkClicked), UIControlEventTouchUpInside);
    auto surrender = UIButton::create(CGRectMake(x(185) + x(84) + x(9), 100, x(84), 35));
    surrender->setBackgroundColor(Palette::themeBlue());
    surrender->setTitle("退保", UIControlStateNormal);
    surrender->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    surrender->addTarget(weakAction(this, &OrderInsuranCell::surrenderClicked), UIControlEventTouchUpInside);
    for (const auto& button : {check, surrender}) {
        button->layer()->setCornerRadius(4);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        contentView()->addSubview(button);
    }
}

void OrderInsuranCell::setModel(const InsuredModel& model)
{
    // A copy: a mark toggled here does not reach the caller's person by itself.
    m_model = model;
    m_chooseBtn->setSelected(model.isShow);
    m_nameLab->setText("被保险人姓名：" + model.name.value_or(""));
    m_orderLab->setText("保单号：" + model.epolicyno.value_or(""));
    m_priceLabe->setAttributedText(TwoToneText::make("订单金额：", Palette::textMain(),
                                                     InsuranceOrderDetailModel::amountText(model.price) + "元",
                                                     Palette::priceRed()));
}

// Flips the mark first and takes the flag from it, so the picture, the copy and the reported value
// agree. Without a callback the change is lost at the next setModel.
void OrderInsuranCell::chooseClicked()
{
    m_chooseBtn->setSelected(!m_chooseBtn->isSelected());
    m_model.isShow = m_chooseBtn->isSelected();
    if (selectBlock)
        selectBlock(m_model.isShow);
}

void OrderInsuranCell::surrenderClicked()
{
    // Calling an empty std::function would throw, so a tap without a callback does nothing.
    if (surrenderBlock)
        surrenderBlock();
}

void OrderInsuranCell::checkClicked()
{
    if (checkBlock)
        checkBlock();
}
