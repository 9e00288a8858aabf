#pragma once

#include "UIGestureRecognizerDelegate.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "rewards/IntegralModel.h"
#include "ui/BaseViewController.h"
#include "ui/CityPickerView.h"
#include "usercenter/CommonAddressModel.h"
#include "usercenter/EditInfoTableViewCell.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIButton;
class UITableView;

// One form, three uses: "修改常用地址" (Mode::Edit) and "添加常用地址" (Mode::Add) save a mailing
// address and hand it back; "添加收货地址" (Mode::Exchange) sends a points exchange to the typed address and shows
// the result page. The form edits its own copy: the caller's record changes only through the block,
// after the server accepted the save.
class EditCommonAddressTableViewController : public BaseViewController,
                                             public UITableViewDataSource,
                                             public UITableViewDelegate,
                                             public UIGestureRecognizerDelegate,
                                             public EditInfoTableViewCellDelegate,
                                             public CityPickerViewDelegate {
public:
    using EditAddressBlock = std::function<void(const CommonAddressModel& model)>;
    enum class Mode { Edit, Add, Exchange };

    // Edits `model` or adds a new address; the block gets the saved record.
    static std::shared_ptr<EditCommonAddressTableViewController>
    create(Mode mode, std::optional<CommonAddressModel> model, EditAddressBlock editAddressBlock);
    // The shipping form of a points exchange of `goods`.
    static std::shared_ptr<EditCommonAddressTableViewController> createForExchange(const IntegralModel& goods);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    // UIGestureRecognizerDelegate
    bool shouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) override;
    // EditInfoTableViewCellDelegate
    void textChanges(const std::string& text, const NSIndexPath& indexPath) override;
    // CityPickerViewDelegate
    void cityPickerView(CityPickerView* picker, const std::string& province, const std::string& city,
                        const std::string& count) override;

    // The first problem of the entries, as the toast shows it; nothing when they may be sent.
    static std::optional<std::string> checkInserContent(const CommonAddressModel& model);
    // What an exchange sends as "address": the joined address followed by the mobile number.
    static std::string exchangeAddress(const CommonAddressModel& model);

    // For tests
    Mode mode() const { return m_mode; }

private:
    const CommonAddressModel& model() const { return m_model; }
    std::shared_ptr<EditInfoTableViewCell> rowCell(long row) const;
    const std::shared_ptr<UIButton>& finishBtn() const { return m_finishBtn; }
    void finishedBtnClicked();

    void makeSureFinishe();
    void saveAddress();
    void addressSaved(bool adding, const std::string& id);
    void sendExchange();
    void showExchangeResult(bool success, const std::string& failure);

    Mode m_mode = Mode::Add;
    CommonAddressModel m_model;
    std::optional<IntegralModel> m_exchangeModel;
    EditAddressBlock m_editAddressBlock;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UIButton> m_finishBtn;
    std::array<std::weak_ptr<EditInfoTableViewCell>, 5> m_rows;
};
