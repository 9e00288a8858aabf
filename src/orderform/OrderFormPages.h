#pragma once

#include "catalogue/ExchangeResultViewController.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "catalogue/InsuranceDetailModel.h"
#include "orderform/GuaranteeAddInsureViewController.h"
#include "orderform/GuaranteeInsuredViewController.h"
#include "orderform/GuaranteeOrderForm.h"
#include "orderform/HousingInformationViewController.h"

#include <optional>
#include <string>

// What the order form opens its pages with: its sub-forms (the holder, the insured persons, the
// property) as the form stands, a declaration document by the number its link names, and the result
// page of a health questionnaire answered "有过/现在有".
namespace OrderFormPages {

// The holder form: a company's holder is the company, whose name and certificate stay.
GuaranteeAddInsureViewController::Input holderForm(const GuaranteeOrderForm& form);
// The insured-person chooser: one person for a personal user, several for a company.
GuaranteeInsuredViewController::Input insuredChooser(const GuaranteeOrderForm& form);
HousingInformationViewController::Input propertyForm(const GuaranteeOrderForm& form);

// "1" 投保声明, "2" 投保须知 and "3" 产品条款 show the product's texts, "4" the built-in customer
// notice; any other number opens nothing.
std::optional<GuaranteeWebViewController::Input> declaration(const std::string& number,
                                                             const InsuranceDetailModel& product);

// The purchase refused for health, with the customer service's telephone; back returns to the root.
ExchangeResultViewController::Input healthRefusal();

} // namespace OrderFormPages
