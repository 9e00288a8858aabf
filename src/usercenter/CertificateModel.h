#pragma once

#include "common/ModelMapping.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// A certificate bound to the user's profile: the holder's legal name, the type code and the number.
class CertificateModel {
public:
    std::optional<std::string> name;
    std::optional<std::string> credentialstype;
    std::optional<std::string> credentialsno;

    // The record of a reply object; nothing when it is not an object.
    static std::optional<CertificateModel> modelWithJSON(const nlohmann::json& object);
    static const ModelMapping::FieldTable<CertificateModel>& fieldTable();

    bool operator==(const CertificateModel&) const = default;
};
