#pragma once

#include "common/ModelMapping.h"

#include <cstdint>
#include <optional>
#include <string>

// One picture of a server picture list (banner, menu picture, featured item).
class CircleImageModel {
public:
    std::string imageId;     // "id"
    std::string picturepath; // server-relative picture path
    std::string pictureurl;  // the web page opened when the item is not a product
    int64_t isdisplay = 0;
    int64_t displayposition = 0;
    double releasetime = 0;
    std::optional<std::string> pictureTitle;
    std::optional<std::string> pictureRemark;
    std::optional<std::string> productId;
    std::optional<std::string> type; // "1": a product opened by productId; anything else a web page

    bool isProduct() const { return type == "1"; }

    static const ModelMapping::FieldTable<CircleImageModel>& fieldTable();
};
