/*
 * Runs the policy holder form from its rows to the accepted result. setupSubviews builds the rows
 * according to m_insuredType and m_canEdit, and prefill puts in the holder given. The confirm
 * action checks the input and then either calls acceptHolder directly, when only the contact can
 * change, or goes through saveHolder and waits for the server. Both ways end in acceptHolder while
 * the form exists, which informs the delegate and leaves the screen; m_saving blocks a second
 * confirmation in between.
 */
#include "orderform/GuaranteeAddInsureViewController.h"

#include "UINavigationController.h"
#include "UIScrollView.h"
#include "UITextField.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "common/NXDates.h"
#include "common/NXValidators.h"
#include "orderform/AddedInsuredView.h"
#include "orderform/GuaranteeOrderNetCore.h"
#include "scan/CertificateType.h"
#include "ui/ColumnLayout.h"

void GuaranteeAddInsureViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Comes before setupSubviews, which reads the current certificate's name and, through prefill,
    // looks up the name of the holder's certificate code.
    buildCertificateTable();
    setupSubviews();
    // The hint points at the scan button, which only a personal holder's form has.
    if (m_insuredType)
        showScanHintOnce();
}

void GuaranteeAddInsureViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    setupFormNav("投保人信息", m_insuredType);
}

void GuaranteeAddInsureViewController::setupSubviews()
{
    buildScrollViewAndBar(weakAction(this, &GuaranteeAddInsureViewController::handleAddInsureAction));
    ColumnLayout column(view());
    m_insuredTypeView = addRow(column, "投保人类型", "", true, true, false, 20);
    m_insuredTypeView->setUserInteractionEnabled(false);
    m_insuredTypeView->setText(m_insuredType ? "个人" : "企业");
    m_nameRow = addRow(column, "投保人名称", "请输入投保人名称", false, true, false, 20);
    m_docTypeRow = addRow(column, "证件类型", "", true, true, false, 20);
    m_docTypeRow->setText(m_certificate->typeName());
    m_docNoRow = addRow(column, "证件号码", "请输入证件号", false, true, false, 200);
    // A company has no birth date, so m_birthRow stays null for it, and code using that row has to
    // check m_insuredType first.
    if (m_insuredType)
        m_birthRow = addRow(column, "出生日期", "请选择出生日期", true, true, true, 20);
    m_telephoneView = addRow(column, "联系电话", "请输入联系电话", false, true, false, 11);
    m_telephoneView->descField()->setKeyboardType(UIKeyboardType::NumberPad);
    m_emailView = addRow(column, "邮      箱", "用于接收电子保单", false, false, false, 50);
    watchNumberForBirthday();

    // The company case is tested first, since both branches after it use m_birthRow. A company's
    // name and certificate are locked while telephone and e-mail stay open; a private holder gets
    // either pickers on the two choice rows or a locked form.
    if (!m_insuredType) {
        m_nameRow->setUserInteractionEnabled(false);
        m_docNoRow->setUserInteractionEnabled(false);
        m_docTypeRow->setUserInteractionEnabled(false);
    } else if (m_canEdit) {
        addTapToRow(m_docTypeRow, &PersonFormViewController::tapDocTypegesture);
        addTapToRow(m_birthRow, &PersonFormViewController::tapBirthGesture);
    } else {
        scrollView()->setUserInteractionEnabled(false);
        m_docTypeRow->setUserInteractionEnabled(false);
        m_birthRow->setUserInteractionEnabled(false);
        for (const auto& row : {m_nameRow, m_docNoRow, m_telephoneView})
            row->descField()->setUserInteractionEnabled(false);
    }
    // Last, because it writes into the rows made above.
    prefill();
}

void GuaranteeAddInsureViewController::prefill()
{
    if (!m_holder)
        return;
    const PolicyHolder& holder = *m_holder;
    m_nameRow->setText(holder.name);
    // A code without a known name leaves the row showing the type set in setupSubviews.
    if (auto name = docTypeName(holder.docType))
        m_docTypeRow->setText(*name);
    m_docNoRow->setText(holder.docNo);
    // For a company this overwrites whatever certificate name was just looked up, so the row shows
    // the credit code label whatever docType holds.
    if (m_insuredType)
        m_birthRow->setText(holder.birth);
    else
        m_docTypeRow->setText("统一社会信用代码");
    m_telephoneView->setText(holder.telephone);
    m_emailView->setText(holder.email);
}

void GuaranteeAddInsureViewController::handleAddInsureAction()
{
    if (m_saving)
        return; // one save at a time: its answer decides
    view()->endEditing(true);
    const std::string telephone = m_telephoneView->text();
    const std::string email = m_emailView->text();
    // Telephone and e-mail are checked for both kinds of holder, before the paths part. The first
    // failing check shows its message and stops, leaving the form as it is.
    if (!NXValidators::checkTelephone(telephone)) {
        promptMessage("请输入正确的手机号码");
        return;
    }
    if (!NXValidators::isValidateEmail(email)) {
        promptMessage("请输入正确的邮箱");
        return;
    }
    // Starts from the holder given, or an empty one, so the name, certificate and birth date pass
    // through unchanged. The empty list tells the delegate that no person was saved.
    if (!m_canEdit || !m_insuredType) {
        // Only the contact changes: nothing to save on the server.
        PolicyHolder holder = m_holder.value_or(PolicyHolder{});
        holder.telephone = telephone;
        holder.email = email;
        acceptHolder(holder, {});
        return;
    }
    const auto person = checkedPerson();
    if (!person)
        return;
    const auto& [name, code, number, birth] = *person;
    const auto age = compareYears(birth, NXDates::getCurrentTime());
    // An age of 17 or less is refused and 18 passes. If no age can be worked out from the birth
    // date, the holder is refused with the same message.
    if (!age || *age <= 17) {
        promptMessage(kUnderAgeText);
        return;
    }
    saveHolder({.insuredType = "1",
                .name = name,
                .docType = code,
                .docNo = number,
                .birth = birth,
                .telephone = telephone,
                .email = email});
}

// The form stays until the server has answered: a refused save keeps what was typed and shows why.
void GuaranteeAddInsureViewController::saveHolder(const PolicyHolder& holder)
{
    const auto user = AccountManager::signedInUser();
    // Checked before m_saving is set, so after this prompt the user can confirm again.
    if (!user || !user->userId) {
        promptMessage(GuaranteeOrderNetCore::kNotSignedInText);
        return;
    }
    // Set before the request goes out. Both the failed and the successful answer clear it while
    // the form exists; a path that left it set would make the confirm button dead.
    m_saving = true;
    auto weak = weakSelf(this);
    GuaranteeOrderNetCore::requestAddInsuredWithUserid(
        {.userid = *user->userId,
         .name = holder.name,
         .docType = holder.docType,
         .docNo = holder.docNo,
         .birthDate = holder.birth,
         .appliRelation = "99",
         .phoneNo = holder.telephone},
        [weak, delegateRef = m_delegate, holder](Expected<InsuredModel> saved) {
            auto self = weak.lock();
            if (!saved) {
                // A failure after the user has left is dropped without a message, and the delegate
                // is not told.
                if (self) {
                    self->m_saving = false;
                    self->promptFailure(saved.error());
                }
                return;
            }
            // The person as the server returned it, in a list of one, since the delegate takes a
            // list.
            const std::vector<std::shared_ptr<InsuredModel>> persons = {std::make_shared<InsuredModel>(*saved)};
            if (!self) {
                // The holder is saved: the order form takes it even when the user has left the form.
                if (auto delegate = delegateRef.lock())
                    delegate->reloadInsuredInfoDic(holder, persons);
                return;
            }
            self->m_saving = false;
            self->acceptHolder(holder, persons);
        });
}

void GuaranteeAddInsureViewController::acceptHolder(const PolicyHolder& holder,
                                                    const std::vector<std::shared_ptr<InsuredModel>>& saved)
{
    m_holder = holder;
    // The delegate is told before the screen is popped, so the order form already has the new
    // holder when it reappears. The pop stays last, and nothing here uses the form after it.
    if (auto delegate = m_delegate.lock())
        delegate->reloadInsuredInfoDic(holder, saved);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
