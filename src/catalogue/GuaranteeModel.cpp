/*
 * Maps reply JSON onto a product summary through one shared field table. The single-key setter,
 * the whole-object setter and the factory all use that table, so a key means the same in each. The
 * sales count alone has its own reader and writer, because it may arrive as text or as a number.
 */
#include "catalogue/GuaranteeModel.h"

#include <cmath>

using ModelMapping::Presence;

namespace {

// Copies sold, as the card shows them: a text as sent, or a number no larger than plain digits can
// show; a number beyond (1e308) is left out rather than shown with an exponent.
bool salesOf(GuaranteeModel& product, const nlohmann::json& value)
{
    // The negated comparison also turns away NaN, for which "less than" is false: 2500.0 passes,
    // 1e15 does not. Integers skip this test.
    if (value.is_number_float() && !(std::fabs(value.get<double>()) < 1e15))
        return false;
    // Null counts as readable and clears the field, while a value without a text form returns
    // before the field is touched.
    auto text = value.is_null() ? std::nullopt : ModelMapping::textOf(value);
    if (!text && !value.is_null())
        return false;
    product.virtualsales = std::move(text);
    return true;
}

} // namespace

const ModelMapping::FieldTable<GuaranteeModel>& GuaranteeModel::fieldTable()
{
    static const auto table =
        ModelMapping::FieldTable<GuaranteeModel>()
            .text("ID", &GuaranteeModel::ID, Presence::Optional, "id")
            .text("icompanyid", &GuaranteeModel::icompanyid)
            .text("icompanyname", &GuaranteeModel::icompanyname)
            .text("productname", &GuaranteeModel::productname)
            .object("virtualsales", salesOf,
                    [](const GuaranteeModel& product) {
                        // The way back to JSON: an unset count is written as null.
                        return product.virtualsales ? nlohmann::json(*product.virtualsales) : nlohmann::json();
                    })
            .price("price", &GuaranteeModel::price)
            .text("productimage", &GuaranteeModel::productimage)
            .text("productspecialty", &GuaranteeModel::productspecialty)
            .text("producttypename", &GuaranteeModel::producttypename)
            .text("desc", &GuaranteeModel::desc, Presence::Optional, "description")
            .text("ispurchasable", &GuaranteeModel::ispurchasable);
    return table;
}

void GuaranteeModel::setValue(const nlohmann::json& value, const std::string& key)
{
    // Wraps the pair as an object with one key, so it takes the same path as a whole reply.
    fieldTable().fill(*this, nlohmann::json{{key, value}});
}

void GuaranteeModel::setValuesForKeysWithDictionary(const nlohmann::json& dictionary)
{
    fieldTable().fill(*this, dictionary);
}

GuaranteeModel GuaranteeModel::modelWithDictionary(const nlohmann::json& dictionary)
{
    return fieldTable().filled(dictionary);
}
