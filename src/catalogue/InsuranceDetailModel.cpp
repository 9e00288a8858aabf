/*
 * Turns a product's JSON into an InsuranceDetailModel and back through one shared field table.
 * modelWithDictionary builds a new product, while setValue and setValuesForKeysWithDictionary
 * write into an existing one; all three read the same table, so a key is mapped alike by them.
 * Plans are nested: setProductPlans hands their objects to InsuranceDetailPlanModel, which builds
 * the age rules and fee tiers, and productPlansDictionary goes the other way.
 */
#include "catalogue/InsuranceDetailModel.h"

using ModelMapping::Presence;

namespace {

// Builds the whole list aside and then moves it in, so plans from an earlier call are replaced,
// not added to. Elements that are not objects are skipped: an array of object, 5, object gives two
// plans.
bool setProductPlans(InsuranceDetailModel& product, const nlohmann::json& value)
{
    // A value of another kind is turned down before product is touched, so productplans keeps what
    // it held.
    if (!value.is_array())
        return false;
    std::vector<InsuranceDetailPlanModel> plans;
    for (const auto& element : value)
        if (element.is_object())
            plans.push_back(InsuranceDetailPlanModel::modelWithDictionary(element));
    product.productplans = std::move(plans);
    return true;
}

nlohmann::json productPlansDictionary(const InsuranceDetailModel& product)
{
    // Null stands for a list that was not set; a list that is set but holds nothing goes out as an
    // empty array, so the two stay distinct.
    if (!product.productplans)
        return nullptr;
    nlohmann::json array = nlohmann::json::array();
    for (const auto& plan : *product.productplans)
        array.push_back(InsuranceDetailPlanModel::fieldTable().dictionary(plan));
    return array;
}

} // namespace

const ModelMapping::FieldTable<InsuranceDetailModel>& InsuranceDetailModel::fieldTable()
{
    // Built on the first call and shared from then on. Holding it by value matters: the chain
    // starts from a temporary, so a reference could be left pointing at a destroyed table.
    static const auto table = ModelMapping::FieldTable<InsuranceDetailModel>()
                                  .text("ID", &InsuranceDetailModel::ID, Presence::Optional, "id")
                                  .text("count", &InsuranceDetailModel::count)
                                  .text("productimage", &InsuranceDetailModel::productimage)
                                  .text("agrtcode", &InsuranceDetailModel::agrtcode)
                                  .text("producttypename", &InsuranceDetailModel::producttypename)
                                  .text("icompanyname", &InsuranceDetailModel::icompanyname)
                                  .text("productname", &InsuranceDetailModel::productname)
                                  .text("productsales", &InsuranceDetailModel::productsales)
                                  .price("price", &InsuranceDetailModel::price)
                                  .text("productspecialty", &InsuranceDetailModel::productspecialty)
                                  .text("desc", &InsuranceDetailModel::desc, Presence::Optional, "description")
                                  .text("productclause", &InsuranceDetailModel::productclause)
                                  .text("notice", &InsuranceDetailModel::notice)
                                  .text("icompanyid", &InsuranceDetailModel::icompanyid)
                                  .text("producttypeid", &InsuranceDetailModel::producttypeid)
                                  .text("productsubtypeid", &InsuranceDetailModel::productsubtypeid)
                                  .text("iscollect", &InsuranceDetailModel::iscollect)
                                  .text("collectionId", &InsuranceDetailModel::collectionId)
                                  .text("isbinding", &InsuranceDetailModel::isbinding)
                                  .text("rebateratio", &InsuranceDetailModel::rebateratio)
                                  .text("virtualsales", &InsuranceDetailModel::virtualsales)
                                  .text("distributionintegral", &InsuranceDetailModel::distributionintegral)
                                  .text("isnotoutorder", &InsuranceDetailModel::isnotoutorder)
                                  .text("isshelves", &InsuranceDetailModel::isshelves)
                                  .text("orderBY", &InsuranceDetailModel::orderBY)
                                  .text("havaplantype", &InsuranceDetailModel::havaplantype)
                                  .text("reserved1", &InsuranceDetailModel::reserved1)
                                  .text("reserved2", &InsuranceDetailModel::reserved2)
                                  .text("reserved3", &InsuranceDetailModel::reserved3)
                                  .object("productplans", setProductPlans, productPlansDictionary);
    return table;
}

void InsuranceDetailModel::setValue(const nlohmann::json& value, const std::string& key)
{
    // The inner braces make a key and value pair, so "price" with "12.5" becomes the object
    // {"price": "12.5"} and takes the same route as a full dictionary.
    fieldTable().fill(*this, nlohmann::json{{key, value}});
}

void InsuranceDetailModel::setValuesForKeysWithDictionary(const nlohmann::json& dictionary)
{
    fieldTable().fill(*this, dictionary);
}

InsuranceDetailModel InsuranceDetailModel::modelWithDictionary(const nlohmann::json& dictionary)
{
    return fieldTable().filled(dictionary);
}
