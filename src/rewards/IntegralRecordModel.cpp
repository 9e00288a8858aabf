/*
 * Defines how monthly points records are read from JSON and written back. The month's table nests
 * the record's table in its "list" entry, so a single record decides whether its whole month maps.
 */
#include "rewards/IntegralRecordModel.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<IntegralRecord>& IntegralRecord::fieldTable()
{
    // addsPoints() reads type, and a defaulted 0 would count as taking points; Required keeps a
    // record without that key from getting so far.
    static const auto table = ModelMapping::FieldTable<IntegralRecord>()
                                  .text("ID", &IntegralRecord::ID, Presence::Optional, "id")
                                  .text("userid", &IntegralRecord::userid)
                                  .real("idate", &IntegralRecord::idate, Presence::Required)
                                  .integer("integralcount", &IntegralRecord::integralcount, Presence::Required)
                                  .integer("type", &IntegralRecord::type, Presence::Required)
                                  .integer("oweintegral", &IntegralRecord::oweintegral);
    return table;
}

const ModelMapping::FieldTable<IntegralRecordModel>& IntegralRecordModel::fieldTable()
{
    static const auto table = ModelMapping::FieldTable<IntegralRecordModel>()
                                  .text("month", &IntegralRecordModel::month)
                                  .object(
                                      "list",
                                      [](IntegralRecordModel& model, const nlohmann::json& value) {
                                          // One record that can't be mapped leaves no list at all,
                                          // and returning false fails the month: of three records
                                          // with one lacking "idate", none is kept.
                                          auto records = IntegralRecord::fieldTable().mapList(value);
                                          if (!records)
                                              return false;
                                          model.list = std::move(*records);
                                          return true;
                                      },
                                      [](const IntegralRecordModel& model) {
                                          // Starts as an array so that a month without records is
                                          // written as [] and not as null.
                                          nlohmann::json list = nlohmann::json::array();
                                          for (const auto& record : model.list)
                                              list.push_back(IntegralRecord::fieldTable().dictionary(record));
                                          return list;
                                      },
                                      Presence::Required);
    return table;
}
