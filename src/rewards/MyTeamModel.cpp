#include "rewards/MyTeamModel.h"

const ModelMapping::FieldTable<MyTeamModel>& MyTeamModel::fieldTable()
{
    static const auto table = ModelMapping::FieldTable<MyTeamModel>()
                                  .text("userid", &MyTeamModel::userid)
                                  .text("name", &MyTeamModel::name)
                                  .text("docNo", &MyTeamModel::docNo);
    return table;
}
