/*
 * Reads a user's profile from a server reply, checks its texts, and turns it into an archive
 * record and back. One field table ties each name to its member, and both the reply and the
 * archive go through it. A reply is mapped first and then tested field by field, and one bad text
 * refuses the whole profile. The archive covers a shorter list of the same fields, and on reading
 * back a bad text costs only its own field.
 */
#include "common/TouristModel.h"

#include "common/SaneValues.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<TouristModel>& TouristModel::fieldTable()
{
    // Built by the lambda on the first call and shared by all later ones. C++ makes the
    // initialisation of a local static safe when several threads arrive at once.
    static const ModelMapping::FieldTable<TouristModel> table = [] {
        ModelMapping::FieldTable<TouristModel> t;
        t.text("userId", &TouristModel::userId, Presence::Required, "id")
            .text("nickname", &TouristModel::nickname)
            .text("gender", &TouristModel::gender)
            .text("telephone", &TouristModel::telephone)
            .text("headimage", &TouristModel::headimage)
            .text("password", &TouristModel::password)
            .text("availableintegral", &TouristModel::availableintegral)
            .text("allintegral", &TouristModel::allintegral)
            .text("bankcardcount", &TouristModel::bankcardcount)
            .text("infocount", &TouristModel::infocount)
            .text("ordercount", &TouristModel::ordercount)
            .text("feedback", &TouristModel::feedback)
            .text("tradingvolume", &TouristModel::tradingvolume)
            .text("role", &TouristModel::role)
            .text("address", &TouristModel::address)
            .text("mediationcasecount", &TouristModel::mediationcasecount)
            .text("qq", &TouristModel::qq)
            .text("wechat", &TouristModel::wechat)
            .text("weibo", &TouristModel::weibo)
            .text("status", &TouristModel::status)
            .text("paypassword", &TouristModel::paypassword)
            .text("balance", &TouristModel::balance)
            .text("openid", &TouristModel::openid)
            .text("birthday", &TouristModel::birthday)
            .text("credentialType", &TouristModel::credentialType)
            .text("credentialsNo", &TouristModel::credentialsNo)
            .text("email", &TouristModel::email)
            .text("happinessIndex", &TouristModel::happinessIndex)
            .text("realname", &TouristModel::realname)
            .text("region", &TouristModel::region)
            .text("province", &TouristModel::province)
            .text("city", &TouristModel::city)
            .text("creditcode", &TouristModel::creditcode)
            .text("corporatename", &TouristModel::corporatename)
            .text("rejectreason", &TouristModel::rejectreason)
            .text("detailAddress", &TouristModel::detailAddress)
            .text("backgroundPicture", &TouristModel::backgroundPicture)
            .text("random", &TouristModel::random);
        return t;
    }();
    return table;
}

bool TouristModel::isSaneField(const std::string& name, const std::string& text)
{
    // An empty text passes for any field, so the checks below judge only texts that hold
    // something.
    if (text.empty())
        return true; // no value
    if (name == "availableintegral" || name == "allintegral")
        return SaneValues::countOf(text).has_value();
    if (name == "balance" || name == "happinessIndex")
        return SaneValues::isAmount(text);
    if (name == "birthday")
        return SaneValues::isDateText(text);
    if (name == "nickname" || name == "realname" || name == "corporatename")
        return SaneValues::isTextWithin(text, SaneValues::kLongestName);
    if (name == "headimage" || name == "backgroundPicture")
        return SaneValues::isTextWithin(text, SaneValues::kLongestWebAddress);
    // Fields without a rule of their own, such as "userId", "telephone" or "role", are only
    // limited in length. A new field in the table lands here until it gets a case above, and the
    // names compared here must match the table's names exactly.
    return SaneValues::isTextWithin(text, SaneValues::kLongestText);
}

std::optional<TouristModel> TouristModel::modelWithJSON(const nlohmann::json& object)
{
    auto model = fieldTable().map(object);
    if (!model)
        return std::nullopt;
    // Each mapped field is read back through the table, so the check sees the text the model
    // really holds and not the raw JSON. A field that gives no string is passed over. A reply with
    // a good "id" but a "birthday" that is no sane date gives no profile at all.
    for (const auto& field : fieldTable().fields()) {
        const nlohmann::json value = field.get(*model);
        if (value.is_string() && !isSaneField(field.name, value.get_ref<const std::string&>()))
            return std::nullopt;
    }
    return model;
}

const std::vector<std::string>& TouristModel::archivedFieldNames()
{
    // 35 of the table's 38 names. Each must be spelled as in fieldTable(), because the encoder and
    // the decoder look it up there and use the result without a null test.
    static const std::vector<std::string> names = {
        "userId",
        "nickname",
        "gender",
        "telephone",
        "headimage",
        "availableintegral",
        "allintegral",
        "bankcardcount",
        "infocount",
        "ordercount",
        "feedback",
        "tradingvolume",
        "role",
        "address",
        "mediationcasecount",
        "qq",
        "wechat",
        "weibo",
        "status",
        "balance",
        "openid",
        "birthday",
        "credentialType",
        "credentialsNo",
        "email",
        "happinessIndex",
        "province",
        "city",
        "corporatename",
        "realname",
        "region",
        "rejectreason",
        "creditcode",
        "detailAddress",
        "backgroundPicture",
    };
    return names;
}

nlohmann::json TouristModel::encodeWithCoder() const
{
    nlohmann::json record = nlohmann::json::object();
    for (const auto& name : archivedFieldNames()) {
        const auto* field = fieldTable().fieldNamed(name);
        nlohmann::json value = field->get(*this);
        // A null value gets no key, and decodeWithCoder() skips missing keys, so an absent field
        // is still absent after a round trip.
        if (!value.is_null())
            record[name] = std::move(value);
    }
    return record;
}

TouristModel TouristModel::decodeWithCoder(const nlohmann::json& record)
{
    TouristModel model;
    // A record that is not an object gives a profile with every field empty, not an error, so a
    // caller cannot count on userId being set.
    if (!record.is_object())
        return model;
    for (const auto& name : archivedFieldNames()) {
        auto it = record.find(name);
        if (it == record.end())
            continue;
        // The check runs before the value is stored. Unlike modelWithJSON(), a failed check skips
        // this one field: a record with a bad "balance" still gives its nickname and the rest.
        if (const auto text = ModelMapping::textOf(*it); text && !isSaneField(name, *text))
            continue;
        fieldTable().fieldNamed(name)->set(model, *it);
    }
    return model;
}
