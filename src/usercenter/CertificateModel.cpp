/*
 * Reads a certificate from reply JSON through one shared field table, built on first use and kept
 * for later calls. A value that is not a JSON object is turned away before the table is touched.
 */
#include "usercenter/CertificateModel.h"

const ModelMapping::FieldTable<CertificateModel>& CertificateModel::fieldTable()
{
    static const auto table = ModelMapping::FieldTable<CertificateModel>()
                                  .text("name", &CertificateModel::name)
                                  .text("credentialstype", &CertificateModel::credentialstype)
                                  .text("credentialsno", &CertificateModel::credentialsno);
    return table;
}

std::optional<CertificateModel> CertificateModel::modelWithJSON(const nlohmann::json& object)
{
    if (!object.is_object())
        return std::nullopt;
    return fieldTable().map(object);
}
