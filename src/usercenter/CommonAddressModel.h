#pragma once

#include "common/ModelMapping.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

// One mailing address of the signed-in user ("id" on the server is `addId`); every field optional.
class CommonAddressModel {
public:
    using Text = std::optional<std::string>;

    Text addId;
    Text lastusetime;
    Text userid;
    Text recipientsname;
    Text province;
    Text area;
    Text zipcode;
    std::optional<int64_t> creattime;
    Text address;
    Text city;
    Text telephone;
    Text status;
    Text isdefault;

    // Province, city, district and street joined with nothing between them; an absent part is nothing.
    std::string joinedAddress() const;
    // Province, city and district joined the same way.
    std::string joinedRegion() const;

    static const ModelMapping::FieldTable<CommonAddressModel>& fieldTable();

    bool operator==(const CommonAddressModel&) const = default;
};
