#pragma once

#include "orderform/GuaranteeAddInsureViewControllerDelegate.h"
#include "orderform/PersonFormViewController.h"
#include "orderform/PolicyHolder.h"

#include <memory>
#include <optional>
#include <utility>

// The policy holder form: a private holder (name, certificate, birth date, telephone, e-mail) saved
// on the server as one of the user's persons, or a company holder of which only the telephone and
// e-mail change. The form works on its own copy of the holder and hands it to its delegate only once
// it is accepted: a save keeps the form open until the server has answered.
class GuaranteeAddInsureViewController : public PersonFormViewController {
public:
    // The holder given so far, whether it may be changed, and whether it is a private holder (true)
    // or a company.
    struct Input {
        std::optional<PolicyHolder> holder{};
        bool canEdit = false;
        bool insuredType = true;
    };
    static std::shared_ptr<GuaranteeAddInsureViewController> create(Input input)
    {
        auto screen = std::make_shared<GuaranteeAddInsureViewController>();
        screen->m_holder = std::move(input.holder);
        screen->m_canEdit = input.canEdit;
        screen->m_insuredType = input.insuredType;
        return screen;
    }

    const std::optional<PolicyHolder>& holder() const { return m_holder; }
    bool canEdit() const { return m_canEdit; }
    // true: a private holder; false: a company.
    bool insuredType() const { return m_insuredType; }
    void setDelegate(std::weak_ptr<GuaranteeAddInsureViewControllerDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool isSaving() const { return m_saving; }

    static constexpr const char* kUnderAgeText = "您未满18周岁，请由您的监护人代为投保";

private:
    void handleAddInsureAction();
    void setupSubviews();
    void prefill();
    void acceptHolder(const PolicyHolder& holder, const std::vector<std::shared_ptr<InsuredModel>>& saved);
    void saveHolder(const PolicyHolder& holder);

    std::optional<PolicyHolder> m_holder;
    bool m_canEdit = false;
    bool m_insuredType = true;
    bool m_saving = false;
    std::weak_ptr<GuaranteeAddInsureViewControllerDelegate> m_delegate;
    std::shared_ptr<AddedInsuredView> m_insuredTypeView;
    std::shared_ptr<AddedInsuredView> m_telephoneView;
    std::shared_ptr<AddedInsuredView> m_emailView;
};
