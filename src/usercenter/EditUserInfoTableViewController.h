#pragma once

#include "NSNotificationCenter.h"
#include "UIGestureRecognizerDelegate.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "scan/CameraViewControllerDelegate.h"
#include "ui/BaseViewController.h"
#include "ui/CommonSheetView.h"
#include "usercenter/CommonVisitorInfoModel.h"
#include "usercenter/EditInfoTableViewCell.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class UITableView;

// "添加用户信息" / "修改用户信息": a frequent traveller's name, certificate type, number and birth
// date. A scan fills the name and number; an identity number fills the birth date. "完成" checks the
// entries and saves them; only once the server accepted them does the caller get the record (for an
// add with its new id), and the form closes. The form edits its own copy: a refused or abandoned edit
// leaves the caller's record as it was.
class EditUserInfoTableViewController : public BaseViewController,
                                        public UITableViewDataSource,
                                        public UITableViewDelegate,
                                        public UIGestureRecognizerDelegate,
                                        public EditInfoTableViewCellDelegate,
                                        public CommonSheetViewDelegate,
                                        public CameraViewControllerDelegate {
public:
    using EditBackBlock = std::function<void(const CommonVisitorInfoModel& model)>;
    enum ViewType : long { kEdit = 0, kAdd = 1 };

    // An add when no record is given.
    static std::shared_ptr<EditUserInfoTableViewController> create(std::optional<CommonVisitorInfoModel> model,
                                                                   EditBackBlock editBackBlock);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForFooterInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForFooterInSection(UITableView* tableView, long section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    // UIGestureRecognizerDelegate
    bool shouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) override;
    // EditInfoTableViewCellDelegate
    void textChanges(const std::string& text, const NSIndexPath& indexPath) override;
    // CommonSheetViewDelegate
    void commonSheetView(CommonSheetView* sheet, long selectedResult) override;
    // CameraViewControllerDelegate
    void scanResultWithDictionary(const nlohmann::json& dictionary) override;

    // The first problem of the entries, as the toast shows it; nothing when they may be saved.
    static std::optional<std::string> firstProblem(const CommonVisitorInfoModel& model);
    // "yyyy-MM-dd" from characters 7 to 14 of an identity number of 14 characters or more.
    static std::optional<std::string> birthdayFromIdentityNumber(const std::string& number);

private:
    const CommonVisitorInfoModel& model() const { return m_model; }
    long viewType() const { return m_viewType; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    // The row's cell as shown (0 name, 1 type, 2 number, 3 birth date).
    std::shared_ptr<EditInfoTableViewCell> rowCell(long row) const;
    void sweepItemDidClick();
    void finishEdit();

    void textDidChange();
    void chooseBirthday();
    void birthdayChosen(const std::string& date);
    void added(const std::string& id);
    void revised(const std::string& usertype);
    void saved(const std::string& text);
    void handBack();
    bool showsIdentityCard() const;

    CommonVisitorInfoModel m_model;
    long m_viewType = kAdd;
    EditBackBlock m_editBackBlock;
    size_t m_scanTypeIndex = 0;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UIView> m_footer;
    std::array<std::weak_ptr<EditInfoTableViewCell>, 4> m_rows;
    NotificationObservation m_textObservation;
};
