/*
 * Defines how a favourite record is read from a reply, in one table built on first use;
 * modelWithDictionary maps a record through it, and propertyIsIgnored answers from the same
 * entries, so a change to the table reaches both.
 */
#include "catalogue/FavoriteModel.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<FavoriteModel>& FavoriteModel::fieldTable()
{
    // Only the two ids are required, so a record lacking a name, picture or price is still mapped.
    // userSelectFlag is listed as ignored so that propertyIsIgnored can find it.
    static const auto table = ModelMapping::FieldTable<FavoriteModel>()
                                  .text("collectionId", &FavoriteModel::collectionId, Presence::Required)
                                  .text("description1", &FavoriteModel::description1, Presence::Optional, "description")
                                  .price("price", &FavoriteModel::price)
                                  .text("productId", &FavoriteModel::productId, Presence::Required)
                                  .text("productimage", &FavoriteModel::productimage)
                                  .text("productname", &FavoriteModel::productname)
                                  .text("productspecialty", &FavoriteModel::productspecialty)
                                  .text("producttypename", &FavoriteModel::producttypename)
                                  .text("virtualsales", &FavoriteModel::virtualsales)
                                  .boolean("userSelectFlag", &FavoriteModel::userSelectFlag, Presence::Ignored);
    return table;
}

bool FavoriteModel::propertyIsIgnored(const std::string& propertyName)
{
    // A name that is not in the table gives no field and counts as not ignored.
    const auto* field = fieldTable().fieldNamed(propertyName);
    return field && field->presence == Presence::Ignored;
}

std::optional<FavoriteModel> FavoriteModel::modelWithDictionary(const nlohmann::json& dictionary)
{
    return fieldTable().map(dictionary);
}
