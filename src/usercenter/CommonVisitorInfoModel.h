#pragma once

#include "common/ModelMapping.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// One frequent traveller of the signed-in user ("id" on the server is `addId`). `usertype` "1" is an
// adult ticket, "0" a child's; `cardtype` is a code of the bundle's certificate-type list.
class CommonVisitorInfoModel {
public:
    using Text = std::optional<std::string>;

    Text userid; // required in replies
    Text cardno;
    Text usertype;
    Text addId;
    double addtime = 0; // required in replies
    Text flightnumber;
    Text ticketno;
    Text cardtype;
    Text cardname;
    Text name;
    Text birthday;

    static const ModelMapping::FieldTable<CommonVisitorInfoModel>& fieldTable();

    bool operator==(const CommonVisitorInfoModel&) const = default;
};
