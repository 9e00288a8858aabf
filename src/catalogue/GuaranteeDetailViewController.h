#pragma once

#include "app/PlaceholderViewController.h"
#include "catalogue/GuaranteeModel.h"

#include <optional>

// The product detail screen; a placeholder until the catalogue builds it. It is handed a product
// summary that carries the product id.
class GuaranteeDetailViewController : public PlaceholderViewController {
public:
    GuaranteeDetailViewController();
    const char* typeName() const override { return "GuaranteeDetailViewController"; }

    const std::optional<GuaranteeModel>& model() const { return m_model; }
    void setModel(const GuaranteeModel& model);

protected:
    std::string caption() const override;

private:
    std::optional<GuaranteeModel> m_model;
};
