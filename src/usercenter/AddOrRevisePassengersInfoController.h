#pragma once

#include "ui/BaseViewController.h"
#include "ui/BirthPickerView.h"
#include "ui/CommonSheetView.h"
#include "ui/PickPassengersInfoView.h"
#include "usercenter/CommonVisitorInfoModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class EditingPassengersInfoView;
class UIButton;

// "新增乘客" / "编辑乘机人": a passenger's ticket type, name, certificate type and number, and birth
// date. "确定" checks them and saves the traveller; only once the server accepted it does the picker
// get the record, and the form closes. An edit starts from the record's own certificate type.
class AddOrRevisePassengersInfoController : public BaseViewController,
                                            public PickPassengersInfoViewDelegate,
                                            public CommonSheetViewDelegate,
                                            public BirthPickerViewDelegate {
public:
    using EditBackBlock = std::function<void(const CommonVisitorInfoModel& model)>;

    // What the form holds when "确定" is tapped.
    struct Values {
        std::string ticketType; // "成人票" or "儿童票"
        std::string name;
        std::string cardCode; // the list's code of the type shown
        std::string cardNumber;
        std::string birthday; // empty while none was chosen
    };

    // An add when no record is given.
    static std::shared_ptr<AddOrRevisePassengersInfoController>
    create(const std::string& title, std::optional<CommonVisitorInfoModel> infoModel, EditBackBlock editBackBlock);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

    // PickPassengersInfoViewDelegate
    void pickPassengersInfoView(PickPassengersInfoView* row) override;
    // CommonSheetViewDelegate
    void commonSheetView(CommonSheetView* sheet, long selectedResult) override;
    // BirthPickerViewDelegate
    void passSelectedBirthResult(const std::string& birth) override;

    // The first problem of the values, as the toast shows it; nothing when they may be saved.
    static std::optional<std::string> firstProblem(const Values& values);

private:
    void sureButtonDidClick();
    void ticketNoticeBtnDidClick();

    Values currentValues() const;
    void added(const std::string& id);
    void saved(const std::string& text);
    void handBack();
    void dismissKeyboard();
    void ticketTypeChosen(long index);

    std::string m_title;
    std::optional<CommonVisitorInfoModel> m_givenModel;
    CommonVisitorInfoModel m_infoModel;
    EditBackBlock m_editBackBlock;
    size_t m_cardIndex = 0;
    std::string m_birthday;
    std::shared_ptr<PickPassengersInfoView> m_pickUserTyeView;
    std::shared_ptr<EditingPassengersInfoView> m_editingUserNameView;
    std::shared_ptr<PickPassengersInfoView> m_pickCardTypeView;
    std::shared_ptr<EditingPassengersInfoView> m_editingUserCardView;
    std::shared_ptr<PickPassengersInfoView> m_pickBirthdayView;
    std::shared_ptr<UIButton> m_ticketNoticeBtn;
    std::shared_ptr<UIButton> m_sureButton;
};
