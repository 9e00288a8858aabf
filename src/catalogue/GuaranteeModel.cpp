#include "catalogue/GuaranteeModel.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<GuaranteeModel>& GuaranteeModel::fieldTable()
{
    static const auto table = ModelMapping::FieldTable<GuaranteeModel>()
                                  .text("ID", &GuaranteeModel::ID, Presence::Optional, "id")
                                  .text("icompanyid", &GuaranteeModel::icompanyid)
                                  .text("icompanyname", &GuaranteeModel::icompanyname)
                                  .text("productname", &GuaranteeModel::productname)
                                  .text("virtualsales", &GuaranteeModel::virtualsales)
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
