#pragma once

#include "orderform/GuaranteeAddInsuredViewControllerDelegate.h"
#include "orderform/InsuredModel.h"
#include "orderform/PersonFormViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

// The insured person form: adds a person to the user's saved insured persons, or changes one, on
// the server, and closes once the server has saved it. The person being changed is left as it is
// until then: the saved person goes to the delegate.
class GuaranteeAddInsuredViewController : public PersonFormViewController {
public:
    // The person to change (null to add one), the order it belongs to, whether it is changed rather
    // than added, and whether the passport row shows.
    struct Input {
        std::shared_ptr<InsuredModel> model{};
        std::optional<std::string> policyNo{};
        bool isEdit = false;
        bool isShowPassport = false;
    };
    static std::shared_ptr<GuaranteeAddInsuredViewController> create(Input input)
    {
        auto screen = std::make_shared<GuaranteeAddInsuredViewController>();
        screen->m_model = std::move(input.model);
        screen->m_policyNo = std::move(input.policyNo);
        screen->m_isEdit = input.isEdit;
        screen->m_isShowPassport = input.isShowPassport;
        return screen;
    }

    void setDelegate(std::weak_ptr<GuaranteeAddInsuredViewControllerDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }
    // The person to change; null to add one.
    const std::shared_ptr<InsuredModel>& model() const { return m_model; }
    bool isEdit() const { return m_isEdit; }
    bool isShowPassport() const { return m_isShowPassport; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool isSaving() const { return m_saving; }

    static constexpr const char* kExistsText = "被保人已存在";

private:
    void handleAddInsuredAction();
    void showBtnClick();
    void setupSubviews();
    void prefill();
    // A refused save keeps what was typed and shows why.
    void saved(bool isEdit, Expected<InsuredModel> person);

    std::weak_ptr<GuaranteeAddInsuredViewControllerDelegate> m_delegate;
    std::shared_ptr<InsuredModel> m_model;
    std::optional<std::string> m_policyNo;
    bool m_isEdit = false;
    bool m_isShowPassport = false;
    bool m_saving = false;
    std::shared_ptr<AddedInsuredView> m_insurePassport;
    std::shared_ptr<AddedInsuredView> m_beneficiaryView;
    std::shared_ptr<UIButton> m_serviceButton;
};
