/*
 * Both readers go through one field table, so a field added there is read from single replies and
 * lists alike, with the same presence rules.
 */
#include "catalogue/SpecialThemeModel.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<SpecialThemeModel>& SpecialThemeModel::fieldTable()
{
    // Built on the first call and shared by later ones. Plain `auto` copies the finished table; a
    // reference would dangle, as the chained calls return a reference to a temporary. A required
    // text may be empty: "" counts as present, null does not.
    static const auto table =
        ModelMapping::FieldTable<SpecialThemeModel>()
            .text("themeId", &SpecialThemeModel::themeId, Presence::Required, "id")
            .text("releasetime", &SpecialThemeModel::releasetime, Presence::Required)
            .text("title", &SpecialThemeModel::title, Presence::Required)
            .text("image", &SpecialThemeModel::image, Presence::Required)
            .text("url", &SpecialThemeModel::url, Presence::Required)
            .text("detailDescription", &SpecialThemeModel::detailDescription, Presence::Required, "description")
            .integer("isreleased", &SpecialThemeModel::isreleased, Presence::Required)
            .text("reserved1", &SpecialThemeModel::reserved1)
            .text("reserved2", &SpecialThemeModel::reserved2)
            .text("reserved3", &SpecialThemeModel::reserved3);
    return table;
}

std::optional<SpecialThemeModel> SpecialThemeModel::modelWithDictionary(const nlohmann::json& dictionary)
{
    return fieldTable().map(dictionary);
}

std::optional<std::vector<SpecialThemeModel>>
SpecialThemeModel::arrayOfModelsFromDictionaries(const nlohmann::json& array)
{
    return fieldTable().mapList(array);
}
