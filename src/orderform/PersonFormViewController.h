#pragma once

#include "UIGestureRecognizerDelegate.h"
#include "scan/CameraViewControllerDelegate.h"
#include "ui/BaseViewController.h"
#include "ui/BirthPickerView.h"
#include "ui/CommonSheetView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AddedInsuredView;
class CertificateType;
class ColumnLayout;
class UIButton;
class UIImageView;
class UIScrollView;

// What the policy holder form and the insured person form share: the certificate-type table, the
// name, type, number and birth rows with the birth date read from an identity-card number, the
// certificate sheet, the date picker, the card scan, the one-time scan hint, the "确定" bar and
// the name and certificate checks.
class PersonFormViewController : public BaseViewController,
                                 public CommonSheetViewDelegate,
                                 public BirthPickerViewDelegate,
                                 public CameraViewControllerDelegate,
                                 public UIGestureRecognizerDelegate {
public:
    static std::shared_ptr<PersonFormViewController> create() { return std::make_shared<PersonFormViewController>(); }
    static constexpr const char* kScanHintKey = "saomiaotishi";
    static constexpr const char* kIdentityCardName = "二代身份证";

    // The birth date "yyyy-MM-dd" in an identity-card number (characters 6 to 13); nothing for a
    // number too short to hold one.
    static std::optional<std::string> birthdayOfIdentityNumber(const std::string& number);
    // Whole years from `start` to `end` (both "yyyy-MM-dd"); nothing when either is not a date.
    static std::optional<long> compareYears(const std::string& start, const std::string& end);

    const std::vector<std::shared_ptr<CertificateType>>& typeArray() const { return m_typeArray; }
    const std::vector<std::string>& docTypeNameArray() const { return m_docTypeNameArray; }
    const std::vector<std::string>& docTypeArray() const { return m_docTypeArray; }
    const std::shared_ptr<CertificateType>& certificate() const { return m_certificate; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }

    // The free area's tap: an identity-card number being typed fills the birth row; the keyboard closes.
    void cancleEdit();
    void tapDocTypegesture();
    void tapBirthGesture();
    void hiddenImage();

    // CommonSheetViewDelegate
    void commonSheetView(CommonSheetView* sheet, long selectedResult) override;
    // BirthPickerViewDelegate
    void passSelectedBirthResult(const std::string& birth) override;
    // CameraViewControllerDelegate
    void scanResultWithDictionary(const nlohmann::json& dictionary) override;
    // UIGestureRecognizerDelegate: the free area is the scroll view itself, not a row on it.
    bool shouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) override;
    NavigationBarStyle navigationBarStyle() const override
    {
        return NavigationBarStyle::theme(UIFont::systemFontOfSize(19));
    }

protected:
    // The certificate-type table; `m_certificate` becomes its first entry.
    void buildCertificateTable();
    // The code of the certificate the type row shows ("01" when it shows none of the names).
    std::string docTypeCode() const;
    // A code's name in the table, or nothing.
    std::optional<std::string> docTypeName(const std::string& code) const;

    // The scroll view under the rows (its free area closes the keyboard) and the "确定" bar.
    void buildScrollViewAndBar(UIControl::Action sureAction);
    // A row one rowHeight() high, full width, stacked under the column's last view.
    std::shared_ptr<AddedInsuredView> addRow(ColumnLayout& column, const std::string& title,
                                             const std::string& placeholder, bool choice, bool showLine, bool date,
                                             long limit);
    // Typing the 18th character of an identity-card number fills the birth row.
    void watchNumberForBirthday();
    void addTapToRow(const std::shared_ptr<AddedInsuredView>& row, void (PersonFormViewController::*action)());
    void setupFormNav(const std::string& title, bool scanButton);
    void showScanHintOnce();

    // The name and certificate checks: the first failing check's text, or nothing.
    std::optional<std::string> checkNameAndCertificate(const std::string& name, const std::string& code,
                                                       const std::string& number, const std::string& birth) const;

    // The person the name, type, number and birth rows hold, once all four are filled and pass the
    // name and certificate checks; otherwise the first failure is shown and nothing is answered.
    struct PersonFields {
        std::string name;
        std::string code;
        std::string number;
        std::string birth;
    };
    std::optional<PersonFields> checkedPerson();

    static double rowHeight();

    std::vector<std::shared_ptr<CertificateType>> m_typeArray;
    std::vector<std::string> m_docTypeNameArray;
    std::vector<std::string> m_docTypeArray;
    std::shared_ptr<CertificateType> m_certificate;
    std::shared_ptr<AddedInsuredView> m_nameRow;
    std::shared_ptr<AddedInsuredView> m_docTypeRow;
    std::shared_ptr<AddedInsuredView> m_docNoRow;
    std::shared_ptr<AddedInsuredView> m_birthRow;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UIButton> m_sureButton;
    std::shared_ptr<UIImageView> m_scanHint;

private:
    void handleScanInsuranceAction();
};
