/*
 * Shows one insured person as a card and passes taps on its select, delete and edit buttons to a
 * delegate. `create` builds the card once, and `setModel` refills it for each person shown. The
 * taps carry `m_selectIndex`, not the person, so the index has to match the row the cell currently
 * stands for. The cell changes neither the model nor the list; that is left to the delegate.
 */
#include "orderform/InsuranceTableViewCell.h"

#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "orderform/InsuredView.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

std::shared_ptr<InsuranceTableViewCell> InsuranceTableViewCell::create(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<InsuranceTableViewCell>(reuseIdentifier);
    // Kept out of the constructor because the button actions hold the cell weakly, which needs a
    // shared pointer that already owns it.
    cell->setupSubviews();
    return cell;
}

InsuranceTableViewCell::InsuranceTableViewCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setBackgroundColor(Palette::separatorGrey());
}

std::shared_ptr<UIButton> InsuranceTableViewCell::buttonWithFrame(CGRect frame, const std::string& imageString,
                                                                  UIControl::Action action)
{
    auto button = UIButton::create(frame);
    button->setImage(UIImage::imageNamed(imageString), UIControlStateNormal);
    button->addTarget(std::move(action), UIControlEventTouchUpInside);
    return button;
}

void InsuranceTableViewCell::setupSubviews()
{
    using DesignSpace::x;
    using DesignSpace::y;
    const double W = DesignSpace::screenWidth();
    auto card = UIView::create(CGRectMake(0, 0, W, y(100)));
    card->setBackgroundColor(UIColor::whiteColor());
    contentView()->addSubview(card);
    const double lineWidth = W - x(50);
    m_insuranceLabel = InsuredView::create(CGRectMake(0, y(5), lineWidth, y(30)), "被保险人 : ");
    m_insuranceNumberLabel = InsuredView::create(CGRectMake(0, y(35), lineWidth, y(30)), "证件号码 : ");
    m_beneficiaryLabel = InsuredView::create(CGRectMake(0, y(65), lineWidth, y(30)), "受益人 : ");
    for (const auto& line : {m_insuranceLabel, m_insuranceNumberLabel, m_beneficiaryLabel})
        card->addSubview(line);

    m_selectButton = buttonWithFrame(CGRectMake(3, 0, x(45), x(45)), "guarantee_addInsurance_unselect",
                                     weakAction(this, &InsuranceTableViewCell::handleSelectButtonAction));
    // The second picture belongs to the selected state, so `setSelected` alone switches the tick.
    m_selectButton->setImage(UIImage::imageNamed("guarantee_addInsurance_select"), UIControlStateSelected);
    m_delButton = buttonWithFrame(CGRectMake(W - x(30) - x(25), x(10), x(25), x(25)), "guarantee_addInsurance_del",
                                  weakAction(this, &InsuranceTableViewCell::handleDelButtonAction));
    // Measured from the right edge in design units, edit spans 85 to 60 and delete 55 to 30, which
    // leaves a gap of 5 between them.
    m_editButton = buttonWithFrame(CGRectMake(W - x(60) - x(25), x(10), x(25), x(25)), "guarantee_addInsurance_edit",
                                   weakAction(this, &InsuranceTableViewCell::handleEditButtonAction));
    // Added after the text lines, which reach under the buttons, so that the buttons lie on top
    // and get the touches.
    for (const auto& button : {m_selectButton, m_delButton, m_editButton})
        card->addSubview(button);
}

void InsuranceTableViewCell::setModel(std::shared_ptr<InsuredModel> model)
{
    m_model = std::move(model);
    // A null model is stored, but the labels and the tick keep what they showed before.
    if (!m_model)
        return;
    m_insuranceLabel->descLabel()->setText(m_model->name.value_or(""));
    m_insuranceNumberLabel->descLabel()->setText(m_model->docNo.value_or(""));
    const std::string docType = m_model->docType.value_or("");
    // "01" gives the identity card title and "03" the passport title. Any other code, and a
    // missing one, which becomes "", gives the travel permit title.
    m_insuranceNumberLabel->titleLabel()->setText(docType == "01"   ? "身份证号 : "
                                                  : docType == "03" ? "护照 : "
                                                                    : "港澳通行证 : ");
    // The beneficiary is a fixed text and does not come from the model.
    m_beneficiaryLabel->descLabel()->setText("法定");
    m_beneficiaryLabel->descLabel()->setTextColor(Palette::themeBlue());
    m_selectButton->setSelected(m_model->isShow);
}

void InsuranceTableViewCell::setButtonsHidden(bool hidden)
{
    for (const auto& button : {m_selectButton, m_delButton, m_editButton})
        button->setHidden(hidden);
}

void InsuranceTableViewCell::handleSelectButtonAction()
{
    // Flipped before the call, so the delegate receives the new state: a tap on an unselected cell
    // sends true. The model's `isShow` is not written here, and the next `setModel` sets the tick
    // from it again, so the delegate has to record the choice.
    m_selectButton->setSelected(!m_selectButton->isSelected());
    if (auto delegate = m_delegate.lock())
        delegate->selectWithIndex(m_selectIndex, m_selectButton->isSelected());
}

void InsuranceTableViewCell::handleDelButtonAction()
{
    if (auto delegate = m_delegate.lock())
        delegate->delWithIndex(m_selectIndex);
}

void InsuranceTableViewCell::handleEditButtonAction()
{
    if (auto delegate = m_delegate.lock())
        delegate->editWithIndex(m_selectIndex);
}
