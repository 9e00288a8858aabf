/*
 * Turns one product object of a JSON reply into a typed record through a table that pairs property
 * names with members. modelWithDictionary hands the JSON to that table, which is built on first
 * use and shared by later calls. Nested plans are read with InsurancePlanModel's table, which in
 * turn reads its fee tiers with theirs, so a change to either lower table also changes what a
 * product accepts.
 */
#include "catalogue/InsuranceModel.h"

#include "catalogue/MapperKeys.h"

const ModelMapping::FieldTable<InsuranceModel>& InsuranceModel::fieldTable()
{
    using M = InsuranceModel;
    static const auto table = [] {
        ModelMapping::FieldTable<M> fields;
        fields.text("ID", &M::ID, ModelMapping::Presence::Optional, "id");
        // In both loops the reply key equals the member name, so a pair is enough; ID and desc
        // stand outside because their reply keys differ.
        for (auto [name, member] : std::initializer_list<std::pair<const char*, std::optional<std::string> M::*>>{
                 {"productimage", &M::productimage},
                 {"agrtcode", &M::agrtcode},
                 {"producttypename", &M::producttypename},
                 {"icompanyname", &M::icompanyname},
                 {"productname", &M::productname},
                 {"productsales", &M::productsales}})
            fields.text(name, member);
        fields.price("price", &M::price);
        fields.text("productspecialty", &M::productspecialty);
        fields.text("desc", &M::desc, ModelMapping::Presence::Optional, "description");
        for (auto [name, member] : std::initializer_list<std::pair<const char*, std::optional<std::string> M::*>>{
                 {"productclause", &M::productclause},
                 {"notice", &M::notice},
                 {"icompanyid", &M::icompanyid},
                 {"producttypeid", &M::producttypeid},
                 {"iscollect", &M::iscollect},
                 {"isbinding", &M::isbinding},
                 {"rebateratio", &M::rebateratio},
                 {"virtualsales", &M::virtualsales},
                 {"distributionintegral", &M::distributionintegral},
                 {"isnotoutorder", &M::isnotoutorder},
                 {"isshelves", &M::isshelves},
                 {"orderBY", &M::orderBY},
                 {"reserved1", &M::reserved1},
                 {"reserved2", &M::reserved2},
                 {"reserved3", &M::reserved3}})
            fields.text(name, member);
        // mapperList returns a reference to the local `fields`, but the lambda's deduced return
        // type is a plain value, so the table is copied out before `fields` goes away.
        return mapperList(fields, "productplans", &M::productplans);
    }();
    return table;
}

bool InsuranceModel::propertyIsIgnored(const std::string& propertyName)
{
    return propertyName == "userSelectFlag";
}

std::optional<InsuranceModel> InsuranceModel::modelWithDictionary(const nlohmann::json& dictionary)
{
    return fieldTable().map(dictionary);
}
