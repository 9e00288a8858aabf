/*
 * Maps the server's field names to the holder's; a field that is missing or has no text form
 * becomes "", so a partial reply still gives a usable holder.
 */
#include "orderform/PolicyHolder.h"

#include "common/ModelMapping.h"

PolicyHolder PolicyHolder::fromHolderReply(const nlohmann::json& reply)
{
    const auto value = [&reply](const char* key) {
        return reply.is_object() ? ModelMapping::textOf(reply.value(key, nlohmann::json())).value_or("")
                                 : std::string();
    };
    return {.insuredType = value("customtype"),
            .name = value("policyholder"),
            .docType = value("credentialstype"),
            .docNo = value("credentialsno"),
            .birth = value("birthdate"),
            .telephone = value("policyholderphone"),
            .email = value("email")};
}
