#pragma once

#include "scan/CameraViewControllerDelegate.h"
#include "ui/BaseViewController.h"
#include "ui/CommonSheetView.h"
#include "usercenter/UsercertificateViewControllerDelagate.h"

#include <memory>
#include <string>

class PYLTextField;
class UIButton;
class UILabel;

// "绑定证件号" / "修改证件号": binds the user's certificate or changes it. The name and number are
// typed or scanned; a personal traveller may choose the type, a tour guide keeps the identity card.
// Nothing is stored here: after the server accepted the save the delegate gets the values and the
// screen closes (without a delegate it stays).
class UsercertificateViewController : public BaseViewController,
                                      public CommonSheetViewDelegate,
                                      public CameraViewControllerDelegate {
public:
    struct Input {
        std::string subject; // the word after "绑定" / "修改" in the title
        // The number bound now; "未绑定" counts as none. A number makes the title "修改<subject>".
        std::string bound;
        std::string cardType;
        std::string realName;
        std::string userPhone;
        bool canChooseType = false; // a personal traveller may choose the type
    };
    static std::shared_ptr<UsercertificateViewController> create(Input input);

    void setDelegate(std::weak_ptr<UsercertificateViewControllerDelagate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

    // CommonSheetViewDelegate
    void commonSheetView(CommonSheetView* sheet, long selectedResult) override;
    // CameraViewControllerDelegate
    void scanResultWithDictionary(const nlohmann::json& dictionary) override;

private:
    void sweepItemDidClick();
    void chooseBtnDidClick();
    void sureButtonDidClick();
    void endViewEdting();
    // The index of the type shown.
    size_t shownTypeIndex() const { return m_typeIndex; }
    const std::shared_ptr<UILabel>& contentLabel() const { return m_contentLabel; }

    void buildPanel();
    void saved(const std::string& number, const std::string& name, const std::string& code);

    std::string m_titleName;
    std::string m_emailOrPhone;
    std::string m_cardType;
    std::string m_realName;
    std::string m_userPhone;
    bool m_canChooseType = false;
    std::weak_ptr<UsercertificateViewControllerDelagate> m_delegate;
    size_t m_typeIndex = 0;

    std::shared_ptr<PYLTextField> m_userNameTetFiled;
    std::shared_ptr<PYLTextField> m_carTextFiled;
    std::shared_ptr<UILabel> m_contentLabel;
    std::shared_ptr<UIButton> m_chooseBtn;
    std::shared_ptr<UIButton> m_sureButton;
};
