/*
 * Turns a message's raw push date into display text, measures its body, and holds the table that
 * maps reply keys to fields.
 */
#include "home/MessageModel.h"

#include "TextUtils.h"
#include "common/NXDates.h"

using ModelMapping::Presence;

std::string MessageModel::shownDate() const
{
    // A missing date is treated as an empty text, so it ends in the same empty result as one that
    // cannot be read.
    const auto date = NXDates::getDate(pushdate.value_or(""));
    return date ? NXDates::dateToString(*date, "yyyy/MM/dd") : std::string();
}

size_t MessageModel::contentLength() const
{
    // An emoji outside the basic plane counts as 2, a common Chinese character as 1 although it
    // takes 3 bytes in UTF-8.
    return pushcontent ? TextUtils::utf16Length(*pushcontent) : 0;
}

const ModelMapping::FieldTable<MessageModel>& MessageModel::fieldTable()
{
    // Built once, on first use, then shared, so the returned reference stays valid.
    static const ModelMapping::FieldTable<MessageModel> table = [] {
        using M = MessageModel;
        ModelMapping::FieldTable<M> t;
        t.text("ID", &M::ID, Presence::Required, "id")
            .text("messagemodelid", &M::messagemodelid)
            .text("userid", &M::userid)
            .text("enterpriseid", &M::enterpriseid)
            .text("maintitle", &M::maintitle)
            .text("subtitle", &M::subtitle)
            .text("pushdate", &M::pushdate)
            .text("sharePage", &M::sharePage)
            .integer("isread", &M::isread, Presence::Required)
            .text("pushcontent", &M::pushcontent)
            .boolean("isSelected", &M::isSelected, Presence::Ignored);
        return t;
    }();
    return table;
}
