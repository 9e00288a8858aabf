/*
 * Maps server picture records onto CircleImageModel through one table, built on first use and
 * shared by later callers. Title, remark, productId and type may be missing from a record, and one
 * without a type is then no product to isProduct.
 */
#include "catalogue/CircleImageModel.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<CircleImageModel>& CircleImageModel::fieldTable()
{
    static const ModelMapping::FieldTable<CircleImageModel> table = [] {
        ModelMapping::FieldTable<CircleImageModel> t;
        // The reply carries this field under the key "id", hence the separate last argument.
        t.text("imageId", &CircleImageModel::imageId, Presence::Required, "id")
            .text("picturepath", &CircleImageModel::picturepath, Presence::Required)
            .text("pictureurl", &CircleImageModel::pictureurl, Presence::Required)
            .integer("isdisplay", &CircleImageModel::isdisplay, Presence::Required)
            .integer("displayposition", &CircleImageModel::displayposition, Presence::Required)
            .real("releasetime", &CircleImageModel::releasetime, Presence::Required)
            .text("pictureTitle", &CircleImageModel::pictureTitle)
            .text("pictureRemark", &CircleImageModel::pictureRemark)
            .text("productId", &CircleImageModel::productId)
            .text("type", &CircleImageModel::type);
        return t;
    }();
    return table;
}
