#pragma once

#include "UIControl.h"
#include "UITableViewCell.h"
#include "orderform/InsuredModel.h"

#include <memory>
#include <string>

class InsuredView;
class UIButton;

// What a row of the insured-person chooser tells: its tick, edit and delete buttons were tapped.
class InsuranceTableViewCellDelegate {
public:
    virtual ~InsuranceTableViewCellDelegate() = default;
    virtual void selectWithIndex(long /*index*/, bool /*isShow*/) {}
    virtual void editWithIndex(long /*index*/) {}
    virtual void delWithIndex(long /*index*/) {}
};

// One saved insured person as a white card: name, certificate and beneficiary lines, with a tick
// button and, at the right, delete and edit buttons.
class InsuranceTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "insuranceCellIdentifier";

    static std::shared_ptr<InsuranceTableViewCell> create(const std::string& reuseIdentifier);
    explicit InsuranceTableViewCell(const std::string& reuseIdentifier);

    const std::shared_ptr<InsuredModel>& model() const { return m_model; }
    void setModel(std::shared_ptr<InsuredModel> model);
    long selectIndex() const { return m_selectIndex; }
    void setSelectIndex(long index) { m_selectIndex = index; }
    void setDelegate(std::weak_ptr<InsuranceTableViewCellDelegate> delegate) { m_delegate = std::move(delegate); }
    // Shows or hides the three buttons (hidden in a view-only order).
    void setButtonsHidden(bool hidden);

    const std::shared_ptr<UIButton>& selectButton() const { return m_selectButton; }
    const std::shared_ptr<UIButton>& delButton() const { return m_delButton; }
    const std::shared_ptr<UIButton>& editButton() const { return m_editButton; }
    const std::shared_ptr<InsuredView>& insuranceLabel() const { return m_insuranceLabel; }
    const std::shared_ptr<InsuredView>& insuranceNumberLabel() const { return m_insuranceNumberLabel; }
    const std::shared_ptr<InsuredView>& beneficiaryLabel() const { return m_beneficiaryLabel; }

    void handleSelectButtonAction();
    void handleDelButtonAction();
    void handleEditButtonAction();

    static std::shared_ptr<UIButton> buttonWithFrame(CGRect frame, const std::string& imageString,
                                                     UIControl::Action action);

private:
    void setupSubviews();

    std::shared_ptr<InsuredModel> m_model;
    long m_selectIndex = 0;
    std::weak_ptr<InsuranceTableViewCellDelegate> m_delegate;
    std::shared_ptr<UIButton> m_selectButton;
    std::shared_ptr<UIButton> m_delButton;
    std::shared_ptr<UIButton> m_editButton;
    std::shared_ptr<InsuredView> m_insuranceLabel;
    std::shared_ptr<InsuredView> m_insuranceNumberLabel;
    std::shared_ptr<InsuredView> m_beneficiaryLabel;
};
