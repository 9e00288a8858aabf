#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "orderform/GuaranteeAddInsuredViewControllerDelegate.h"
#include "orderform/GuaranteeInsuredViewControllerDelegate.h"
#include "orderform/InsuranceTableViewCell.h"
#include "orderform/InsuredModel.h"
#include "ui/BaseViewController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class UIButton;
class UILabel;
class UITableView;

// The insured-person chooser: in an editable order the user's saved insured persons from the
// server with those of the order ticked, to tick, add, edit and delete; in a view-only order the
// order's persons without controls. "确定" hands the ticked persons back to the order form.
class GuaranteeInsuredViewController : public BaseViewController,
                                       public UITableViewDataSource,
                                       public UITableViewDelegate,
                                       public InsuranceTableViewCellDelegate,
                                       public GuaranteeAddInsuredViewControllerDelegate {
public:
    // Whether the list may be changed, one person at most (true) or several with select-all, the
    // persons chosen so far, the order's number (empty for a new order), and whether passports are asked.
    struct Input {
        bool canEdit = false;
        bool insuranceType = false;
        std::vector<std::shared_ptr<InsuredModel>> selectArray{};
        std::string policyNo{};
        bool isShowPassport = false;
    };
    static std::shared_ptr<GuaranteeInsuredViewController> create(Input input)
    {
        auto screen = std::make_shared<GuaranteeInsuredViewController>();
        screen->m_canEdit = input.canEdit;
        screen->m_insuranceType = input.insuranceType;
        screen->m_selectArray = std::move(input.selectArray);
        screen->m_policyNo = std::move(input.policyNo);
        screen->m_isShowPassport = input.isShowPassport;
        return screen;
    }

    void setDelegate(std::weak_ptr<GuaranteeInsuredViewControllerDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }
    bool canEdit() const { return m_canEdit; }
    // true: one person at most; false: several, with select-all.
    bool insuranceType() const { return m_insuranceType; }
    const std::vector<std::shared_ptr<InsuredModel>>& selectArray() const { return m_selectArray; }
    const std::string& policyNo() const { return m_policyNo; }
    bool isShowPassport() const { return m_isShowPassport; }

    const std::vector<std::shared_ptr<InsuredModel>>& dataArray() const { return m_dataArray; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<UIButton>& selectButton() const { return m_selectButton; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override
    {
        return NavigationBarStyle::theme(UIFont::systemFontOfSize(19));
    }

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    // InsuranceTableViewCellDelegate
    void selectWithIndex(long index, bool isShow) override;
    void editWithIndex(long index) override;
    void delWithIndex(long index) override;
    // GuaranteeAddInsuredViewControllerDelegate
    void reloadInsuredArrayWithModel(const InsuredModel& model, bool isEdit) override;

private:
    void handleAddInsuranceAction();
    void handleSelectAllAction();
    void handleDetermineAction();
    void setupSubviews();
    void setupNav();
    void hideView();
    void loadSavedPersons();
    void takeSavedPersons(Expected<std::vector<InsuredModel>> saved);
    void personDeleted(const std::weak_ptr<InsuredModel>& person, Expected<Done> deleted);
    void deletePerson(const std::shared_ptr<InsuredModel>& person);
    std::shared_ptr<InsuredModel> personAt(long index) const;

    std::weak_ptr<GuaranteeInsuredViewControllerDelegate> m_delegate;
    bool m_canEdit = false;
    bool m_insuranceType = false;
    std::vector<std::shared_ptr<InsuredModel>> m_selectArray;
    std::string m_policyNo;
    bool m_isShowPassport = false;

    std::vector<std::shared_ptr<InsuredModel>> m_dataArray;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UIButton> m_selectButton;
    std::shared_ptr<UIButton> m_determineButton;
    std::shared_ptr<UILabel> m_noDataLabel;
};
