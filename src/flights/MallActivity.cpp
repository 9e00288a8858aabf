/*
 * Reads the activity list out of a reply's JSON, using helpers that turn absent fields into empty
 * values. An empty list and no list are different results: the first means nothing to show, the
 * second a reply that was rejected.
 */
#include "flights/MallActivity.h"

#include "common/ModelMapping.h"
#include "common/NXDates.h"
#include "common/SaneValues.h"

namespace {

// The result refers into `record` or to the shared null value, so it must not outlive `record`. A
// record that is no object is treated like one without the key.
const nlohmann::json& field(const nlohmann::json& record, const char* key)
{
    static const nlohmann::json none;
    const auto it = record.is_object() ? record.find(key) : record.end();
    return record.is_object() && it != record.end() ? *it : none;
}

std::string textOf(const nlohmann::json& record, const char* key)
{
    return ModelMapping::textOf(field(record, key)).value_or("");
}

} // namespace

std::optional<NSTimeInterval> MallActivity::dateOf(const nlohmann::json& value)
{
    const auto text = ModelMapping::textOf(value);
    return text ? NXDates::getDate(*text) : std::nullopt;
}

// One date out of range rejects the whole list, including activities already read. An absent or
// unreadable date is accepted and stays unset.
std::optional<std::vector<MallActivity>> MallActivity::listOfPayload(const nlohmann::json& msg)
{
    std::vector<MallActivity> activities;
    if (!msg.is_array())
        return activities;
    for (const auto& record : msg) {
        MallActivity activity{.name = textOf(record, "activityName"),
                              .picture = textOf(record, "activityPicture"),
                              .description = textOf(record, "activityDesc"),
                              .url = textOf(record, "url"),
                              .starts = dateOf(field(record, "createTime")),
                              .ends = dateOf(field(record, "endTime"))};
        // An activity that starts or ends outside any sane date comes from a damaged reply.
        for (const auto& date : {activity.starts, activity.ends})
            if (date && !SaneValues::isDate(*date))
                return std::nullopt;
        activities.push_back(std::move(activity));
    }
    return activities;
}
