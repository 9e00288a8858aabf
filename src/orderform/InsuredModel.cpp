/*
 * Fills an insured person from reply JSON through one table of keys and members, shared by the
 * single-key setter, the dictionary setter and the factory, so a key is treated alike in each.
 */
#include "orderform/InsuredModel.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<InsuredModel>& InsuredModel::fieldTable()
{
    // Built on the first call and kept from then on, so the returned reference stays valid.
    // `isShow` has no row, which is what keeps a reply from setting it.
    static const auto table = ModelMapping::FieldTable<InsuredModel>()
                                  .text("ID", &InsuredModel::ID, Presence::Optional, "id")
                                  .text("docType", &InsuredModel::docType)
                                  .text("docNo", &InsuredModel::docNo)
                                  .text("name", &InsuredModel::name)
                                  .text("phoneNo", &InsuredModel::phoneNo)
                                  .text("birthDate", &InsuredModel::birthDate)
                                  .money("price", &InsuredModel::price)
                                  .text("epolicyno", &InsuredModel::epolicyno)
                                  .text("epolicyurl", &InsuredModel::epolicyurl)
                                  .text("passportcode", &InsuredModel::passportcode)
                                  .text("policystatus", &InsuredModel::policystatus)
                                  .text("surrenderby", &InsuredModel::surrenderby);
    return table;
}

void InsuredModel::setValue(const nlohmann::json& value, const std::string& key)
{
    // The double braces make a one-key object: key "name" with value "A" becomes {"name":"A"} and
    // passes through the table as a reply would.
    fieldTable().fill(*this, nlohmann::json{{key, value}});
}

void InsuredModel::setValuesForKeysWithDictionary(const nlohmann::json& dictionary)
{
    fieldTable().fill(*this, dictionary);
}

InsuredModel InsuredModel::modelWithDictionary(const nlohmann::json& dictionary)
{
    return fieldTable().filled(dictionary);
}
