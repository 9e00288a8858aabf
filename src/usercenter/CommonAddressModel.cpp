/*
 * Maps a mailing address from JSON and joins its parts into text for display. Both joins pass each
 * part through the same helper, and the full address is the region with the street added at the
 * end.
 */
#include "usercenter/CommonAddressModel.h"

#include "common/NXText.h"

namespace {

// The optional is dereferenced only after the blank test, so this relies on that test answering
// true for an absent value.
std::string addressPart(const std::optional<std::string>& part)
{
    return NXText::isBlankString(part) ? "" : *part;
}

} // namespace

std::string CommonAddressModel::joinedRegion() const
{
    return addressPart(province) + addressPart(city) + addressPart(area);
}

std::string CommonAddressModel::joinedAddress() const
{
    return joinedRegion() + addressPart(address);
}

const ModelMapping::FieldTable<CommonAddressModel>& CommonAddressModel::fieldTable()
{
    using Model = CommonAddressModel;
    // Of these fields only "creattime" is read as an integer, to match its int64_t member.
    static const auto table = ModelMapping::FieldTable<Model>()
                                  .text("addId", &Model::addId, ModelMapping::Presence::Optional, "id")
                                  .text("lastusetime", &Model::lastusetime)
                                  .text("userid", &Model::userid)
                                  .text("recipientsname", &Model::recipientsname)
                                  .text("province", &Model::province)
                                  .text("area", &Model::area)
                                  .text("zipcode", &Model::zipcode)
                                  .integer("creattime", &Model::creattime)
                                  .text("address", &Model::address)
                                  .text("city", &Model::city)
                                  .text("telephone", &Model::telephone)
                                  .text("status", &Model::status)
                                  .text("isdefault", &Model::isdefault);
    return table;
}
