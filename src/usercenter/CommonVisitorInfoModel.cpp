/*
 * Builds the table that ties server keys to the model's members, once, and hands the same instance
 * to each caller.
 */
#include "usercenter/CommonVisitorInfoModel.h"

const ModelMapping::FieldTable<CommonVisitorInfoModel>& CommonVisitorInfoModel::fieldTable()
{
    using Model = CommonVisitorInfoModel;
    // A function-local static is initialised on the first call, and the language makes that
    // thread-safe. The addId entry names "id" as its key because the member and the server key
    // differ.
    static const auto table = ModelMapping::FieldTable<Model>()
                                  .text("userid", &Model::userid, ModelMapping::Presence::Required)
                                  .text("cardno", &Model::cardno)
                                  .text("usertype", &Model::usertype)
                                  .text("addId", &Model::addId, ModelMapping::Presence::Optional, "id")
                                  .real("addtime", &Model::addtime, ModelMapping::Presence::Required)
                                  .text("flightnumber", &Model::flightnumber)
                                  .text("ticketno", &Model::ticketno)
                                  .text("cardtype", &Model::cardtype)
                                  .text("cardname", &Model::cardname)
                                  .text("name", &Model::name)
                                  .text("birthday", &Model::birthday);
    // The reference stays valid after the call because the table has static storage.
    return table;
}
