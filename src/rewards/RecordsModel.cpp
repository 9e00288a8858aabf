/*
 * Holds the tables that map wallet records and their months from JSON and back. The month's table
 * applies the record's table to each element of its list, in both directions, so a field added to
 * a record is carried by its months without further change.
 */
#include "rewards/RecordsModel.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<rcords>& rcords::fieldTable()
{
    // Built at the first call and kept for the life of the program; the language makes this
    // initialisation thread-safe, and the returned reference stays valid.
    static const auto table = ModelMapping::FieldTable<rcords>()
                                  .text("ID", &rcords::ID, Presence::Optional, "id")
                                  .text("buyuserid", &rcords::buyuserid)
                                  .price("price", &rcords::price, Presence::Checked)
                                  .real("paytime", &rcords::paytime, Presence::Required)
                                  .real("refoudtime", &rcords::refoudtime, Presence::Required)
                                  .integer("type", &rcords::type, Presence::Required)
                                  .price("payprice", &rcords::payprice, Presence::Checked);
    return table;
}

const ModelMapping::FieldTable<RecordsModel>& RecordsModel::fieldTable()
{
    static const auto table = ModelMapping::FieldTable<RecordsModel>()
                                  .text("month", &RecordsModel::month)
                                  .object(
                                      "records",
                                      [](RecordsModel& model, const nlohmann::json& value) {
                                          // A damaged record is left out, not its month; a month
                                          // none of whose records can be read has nothing to show.
                                          if (!value.is_array())
                                              return false;
                                          auto records = rcords::fieldTable().mapListSkippingInvalid(value);
                                          // An empty list passes and gives a month without
                                          // records. Of three entries with one unreadable, two are
                                          // kept; if all three are unreadable, the month is
                                          // refused.
                                          if (records.empty() && !value.empty())
                                              return false;
                                          // Assigned after both checks, so a refused value leaves
                                          // the model's records as they were.
                                          model.records = std::move(records);
                                          return true;
                                      },
                                      [](const RecordsModel& model) {
                                          // Made an array explicitly because a default JSON value
                                          // is null: a month without records would otherwise be
                                          // written as null, which the reader above refuses.
                                          nlohmann::json list = nlohmann::json::array();
                                          for (const auto& record : model.records)
                                              list.push_back(rcords::fieldTable().dictionary(record));
                                          return list;
                                      },
                                      Presence::Required);
    return table;
}
