/*
 * Maps the record of a passenger to FlightuserModel through one shared table, built on the first
 * call.
 */
#include "flights/FlightuserModel.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<FlightuserModel>& FlightuserModel::fieldTable()
{
    static const ModelMapping::FieldTable<FlightuserModel> table = [] {
        ModelMapping::FieldTable<FlightuserModel> t;
        // Fields without a Presence argument use the default of the table. ID names it only to
        // reach the argument after it, the key "id".
        t.text("userid", &FlightuserModel::userid)
            .text("cardno", &FlightuserModel::cardno)
            .text("usertype", &FlightuserModel::usertype)
            .text("birthday", &FlightuserModel::birthday)
            .text("ID", &FlightuserModel::ID, Presence::Optional, "id")
            .text("cardtype", &FlightuserModel::cardtype)
            .real("addtime", &FlightuserModel::addtime, Presence::Required)
            .text("cardname", &FlightuserModel::cardname)
            .text("name", &FlightuserModel::name)
            .text("ticketno", &FlightuserModel::ticketno);
        return t;
    }();
    return table;
}
