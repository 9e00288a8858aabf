#pragma once

#include "common/ModelMapping.h"

#include <string>

// A passenger of a trip order. Only `addtime` is required.
struct FlightuserModel {
    std::string userid;
    std::string cardno;
    std::string usertype;
    std::string birthday;
    std::string ID; // "id"
    std::string cardtype;
    double addtime = 0;
    std::string cardname;
    std::string name;
    std::string ticketno;

    static const ModelMapping::FieldTable<FlightuserModel>& fieldTable();
};
