#pragma once

#include "common/ModelMapping.h"

#include <cstdint>
#include <optional>
#include <string>

// One message of the signed-in user as the message list returns it. `ID` and `isread` are required:
// an element without them is not built.
struct MessageModel {
    std::string ID; // reply key "id"; sent as "id" (mark read) and joined into "ids" (delete)
    std::optional<std::string> messagemodelid;
    std::optional<std::string> userid;
    std::optional<std::string> enterpriseid;
    std::optional<std::string> maintitle; // the row title, the detail title and the share title
    std::optional<std::string> subtitle;
    std::optional<std::string> pushdate;  // a text holding milliseconds since 1970
    std::optional<std::string> sharePage; // the web page a share links to
    int64_t isread = 0;                   // 0 unread; any other value read
    std::optional<std::string> pushcontent;
    bool isSelected = false; // the row's tick in the messages tab's edit mode; never from a reply

    bool isRead() const { return isread != 0; }
    // The push date as "yyyy/MM/dd" in the device's time zone; empty without 13 digits in a row.
    std::string shownDate() const;
    // The text's length in UTF-16 units (no text counts as 0).
    size_t contentLength() const;

    static const ModelMapping::FieldTable<MessageModel>& fieldTable();
};
