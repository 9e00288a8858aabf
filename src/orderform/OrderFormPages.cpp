/*
 * Translates the state of the order form into the inputs its pages open with. The three sub-form
 * inputs take the right to edit from the form's mode, and those for the holder and the insured
 * persons also depend on the signed-in role. The declaration and refusal inputs depend on neither:
 * they use fixed titles with the product's texts or the service telephone from the app's settings.
 */
#include "orderform/OrderFormPages.h"

#include "NSAttributedString.h"
#include "common/AppKitSettings.h"

#include <cstdlib>

namespace OrderFormPages {

namespace {

bool forCompany()
{
    return GuaranteeOrderForm::signedInRole() == UserRole::Company;
}

} // namespace

GuaranteeAddInsureViewController::Input holderForm(const GuaranteeOrderForm& form)
{
    return {.holder = form.values().holder, .canEdit = form.mode().canEdit, .insuredType = !forCompany()};
}

GuaranteeInsuredViewController::Input insuredChooser(const GuaranteeOrderForm& form)
{
    return {.canEdit = form.mode().canEdit,
            .insuranceType = !forCompany(),
            .selectArray = form.values().persons,
            .policyNo = form.docNo(),
            .isShowPassport = form.traits().passportRequired};
}

HousingInformationViewController::Input propertyForm(const GuaranteeOrderForm& form)
{
    const auto& property = form.values().property;
    // The page gets its own copy, so a change to that model doesn't reach the form's values by
    // itself; null means the form holds no property.
    return {.model = property ? std::make_shared<ProvinceCityModel>(*property) : nullptr,
            .isEdting = form.mode().canEdit};
}

std::optional<GuaranteeWebViewController::Input> declaration(const std::string& number,
                                                             const InsuranceDetailModel& product)
{
    // Reads the leading digits: "2" and "2x" both give 2, while a text without a number gives 0
    // and lands in `default`.
    switch (std::strtol(number.c_str(), nullptr, 10)) {
    case 1:
        return GuaranteeWebViewController::Input{.titleStr = "投保声明", .htmlStr = product.reserved3.value_or("")};
    case 2:
        return GuaranteeWebViewController::Input{.titleStr = "投保须知", .htmlStr = product.notice.value_or("")};
    case 3:
        return GuaranteeWebViewController::Input{.titleStr = "产品条款", .htmlStr = product.productclause.value_or("")};
    case 4:
        return GuaranteeWebViewController::Input{.titleStr = "客户告知书", .isDic = true};
    default:
        return std::nullopt;
    }
}

ExchangeResultViewController::Input healthRefusal()
{
    return {.pageTitle = "支付结果",
            .isSuccess = false,
            .resultAlert = "很抱歉",
            .resultDescrip = NSAttributedString("因为不满足被保险人健康告知书，您将无法投保该保险，如有疑问请联系客服" +
                                                AppKitSettings::serviceTelephone()),
            .returenType = ExchangeResultReturn::ReturnRoot};
}

} // namespace OrderFormPages
