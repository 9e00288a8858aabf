/*
 * Builds the form for one insured person, fills it from an existing person if there is one, and
 * sends the checked input to the server. viewDidLoad creates the rows and prefills them; the bar's
 * action runs handleAddInsuredAction, which sends the request, and saved takes the answer. m_model
 * decides between adding and editing in the title, the prefill and the request. m_saving links the
 * last two steps: it is set just before a request goes out and cleared when its answer arrives.
 */
#include "orderform/GuaranteeAddInsuredViewController.h"

#include "UIButton.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UIScrollView.h"
#include "WeakSelf.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "common/AccountManager.h"
#include "common/NXValidators.h"
#include "orderform/AddedInsuredView.h"
#include "orderform/GuaranteeOrderNetCore.h"
#include "ui/ColumnLayout.h"
#include "ui/DesignSpace.h"

void GuaranteeAddInsuredViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    buildCertificateTable();
    setupSubviews();
    showScanHintOnce();
}

void GuaranteeAddInsuredViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    setupFormNav(m_model ? "修改被保险人" : "新增被保险人", true);
}

void GuaranteeAddInsuredViewController::setupSubviews()
{
    buildScrollViewAndBar(weakAction(this, &GuaranteeAddInsuredViewController::handleAddInsuredAction));
    ColumnLayout column(scrollView());
    m_nameRow = addRow(column, "被保险人姓名", "请输入被保险人姓名", false, true, false, 16);
    m_docTypeRow = addRow(column, "证件类型", kIdentityCardName, true, true, false, 20);
    // Sets the identity card as the row's real text, not just its hint, so a form whose type is
    // left alone still has a document type.
    m_docTypeRow->setText(kIdentityCardName);
    m_docNoRow = addRow(column, "证件号码", "请输入证件号码", false, true, false, 200);
    m_birthRow = addRow(column, "出生日期", "请选择出生日期", true, true, true, 20);
    // Without the flag m_insurePassport stays null, so code that uses the row must test the
    // pointer or the flag first.
    if (m_isShowPassport)
        m_insurePassport = addRow(column, "护照号", "为享受增值服务，请填写护照号", false, true, false, 50);
    m_beneficiaryView = addRow(column, "受益人", "法定", true, false, false, 20);
    m_beneficiaryView->setText("法定");
    // The beneficiary is fixed: the row takes no touches and its text is not part of the request.
    m_beneficiaryView->setUserInteractionEnabled(false);
    if (m_isShowPassport) {
        m_serviceButton = column.add(
            UIButton::create(CGRectMake(DesignSpace::screenWidth() - DesignSpace::x(90), 0, 80, 13)), 13, 10);
        m_serviceButton->setImage(UIImage::imageNamed("checkGuaPro"), UIControlStateNormal);
        m_serviceButton->addTarget(weakAction(this, &GuaranteeAddInsuredViewController::showBtnClick),
                                   UIControlEventTouchUpInside);
    }
    addTapToRow(m_docTypeRow, &PersonFormViewController::tapDocTypegesture);
    addTapToRow(m_birthRow, &PersonFormViewController::tapBirthGesture);
    watchNumberForBirthday();
    // Must stay last, since it writes into the rows created above.
    prefill();
}

void GuaranteeAddInsuredViewController::prefill()
{
    if (!m_model)
        return;
    // A code without a known name leaves the row on the identity card set in setupSubviews.
    if (auto name = docTypeName(m_model->docType.value_or("")))
        m_docTypeRow->setText(*name);
    m_nameRow->setText(m_model->name.value_or(""));
    m_docNoRow->setText(m_model->docNo.value_or(""));
    m_birthRow->setText(m_model->birthDate.value_or(""));
    if (m_insurePassport)
        m_insurePassport->setText(m_model->passportcode.value_or(""));
}

void GuaranteeAddInsuredViewController::showBtnClick()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto note = GuaranteeWebViewController::create({.isService = true});
    navigation->pushViewController(note, true);
}

void GuaranteeAddInsuredViewController::handleAddInsuredAction()
{
    if (m_saving)
        return; // one save at a time, so a second tap cannot add the person twice
    view()->endEditing(true);
    const auto user = AccountManager::signedInUser();
    // An empty result ends the attempt with m_saving still false, so the user can correct the form
    // and tap again.
    const auto person = checkedPerson();
    if (!person)
        return;
    const auto& [name, code, number, birth] = *person;
    std::string passport;
    if (m_isShowPassport) {
        // With the passport row shown only code "01" passes. Any other code stops here, before the
        // passport number is looked at.
        if (code != "01") {
            promptMessage("证件类型请选择二代身份证");
            return;
        }
        passport = m_insurePassport->text();
        if (!NXValidators::checkPassPortNum(passport)) {
            promptMessage("请输入正确的护照号");
            return;
        }
    }
    // Comes after the input checks, so a user who is not signed in still hears about a wrong
    // passport number first.
    if (!user || !user->userId) {
        promptMessage(GuaranteeOrderNetCore::kNotSignedInText);
        return;
    }
    // Set only after the last early return. A return between this line and the request would leave
    // the flag set and block later saves.
    m_saving = true;
    GuaranteeOrderNetCore::PersonRequest request{.userid = *user->userId,
                                                 .name = name,
                                                 .docType = code,
                                                 .docNo = number,
                                                 .birthDate = birth,
                                                 .appliRelation = "99",
                                                 .passportcode = passport};
    if (m_model) {
        // Only an edit carries the order's number, which may be absent. The person's ID goes
        // beside the request, and an absent ID is sent as empty text.
        request.policyNo = m_policyNo;
        GuaranteeOrderNetCore::requestEditInsuredWithPolicyUserId(
            m_model->ID.value_or(""), request, weakAction(this, &GuaranteeAddInsuredViewController::saved, true));
    } else {
        GuaranteeOrderNetCore::requestAddInsuredWithUserid(
            request, weakAction(this, &GuaranteeAddInsuredViewController::saved, false));
    }
}

// isEdit is bound when the request is sent; the second argument is the server's answer, holding
// either the saved person or an error.
void GuaranteeAddInsuredViewController::saved(bool isEdit, Expected<InsuredModel> person)
{
    // Cleared before the result is examined, so a refused save can be tried again.
    m_saving = false;
    if (!person) {
        const NSError& error = person.error();
        // Both domain and code must match, because an error code has a meaning only within its
        // domain. An edit shows the error's own description even for this code.
        const bool exists = !isEdit && error.domain == GuaranteeOrderNetCore::kOrderDomain &&
                            error.code == GuaranteeOrderNetCore::kInsuredExistsCode;
        promptMessage(exists ? kExistsText : error.localizedDescription);
        return;
    }
    // The delegate call or the pop may drop the last other reference to this screen; the local one
    // keeps its members valid until the function returns.
    auto keepAlive = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->reloadInsuredArrayWithModel(*person, isEdit);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
