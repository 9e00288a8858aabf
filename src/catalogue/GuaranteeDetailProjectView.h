#pragma once

#include "UIView.h"
#include "catalogue/InsuranceDetailModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIButton;

// What the plan buttons tell (optional): the chosen plan's id and the tapped button's title.
class GuaranteeDetailProjectViewDelegate {
public:
    virtual ~GuaranteeDetailProjectViewDelegate() = default;
    virtual void selectProjectWIthPlanId(const std::string& planId, const std::string& currentTitle)
    {
        (void)planId;
        (void)currentTitle;
    }
};

// "方案选择" over a grid of plan buttons, three to a row ("方案一" ... "方案十六"; "方案" for a
// product's only plan). The chosen button is theme blue with a white title.
class GuaranteeDetailProjectView : public UIView {
public:
    static constexpr long kButtonTagBase = 100;
    static constexpr size_t kMostButtons = 16;

    static std::shared_ptr<GuaranteeDetailProjectView> create(CGRect frame);
    explicit GuaranteeDetailProjectView(CGRect frame);

    const std::optional<InsuranceDetailModel>& model() const { return m_model; }
    // Keeps the detail and lays out one button per plan (at most sixteen); the first is chosen.
    void setModel(const InsuranceDetailModel& model);
    // Shows the plan with this id as chosen.
    void selectPlanId(const std::string& planId);
    // The height the view needs for the product's plans.
    static double viewHeightWithModel(const InsuranceDetailModel& model);
    void handleSelectProjectAction(UIButton* sender);

    std::shared_ptr<GuaranteeDetailProjectViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<GuaranteeDetailProjectViewDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    void setupSubviews();
    void styleButtons(long chosenTag);

    std::optional<InsuranceDetailModel> m_model;
    std::weak_ptr<GuaranteeDetailProjectViewDelegate> m_delegate;
    std::vector<std::shared_ptr<UIButton>> m_planButtons;
};
