#include "net/FlightCore.h"

#include "common/ModelMapping.h"
#include "net/AFNetworkCore.h"
#include "net/ReplyEnvelope.h"

namespace {

// Unwraps the envelope: the "msg" payload when "resultCode" is "0", else the failure.
template <class Model>
void handleListReply(const std::string& body, const ModelMapping::FieldTable<Model>& table,
                     const std::function<void(const std::optional<std::vector<Model>>&)>& success,
                     const FlightCore::Failed& failed)
{
    auto envelope = ReplyEnvelope::read(body);
    if (!envelope)
        return ServiceError::report(failed, ServiceError::badReply());
    // Only the text "0" means success here; a number 0 is not the server's success answer.
    if (!envelope->succeeded())
        return ServiceError::report(failed, envelope->failure());
    if (success)
        success(table.mapList(envelope->msg ? *envelope->msg : nlohmann::json()));
}

} // namespace

void FlightCore::getCircleImageWithType(const std::string& type, const std::string& pictureType,
                                        CircleImageSuccess success, Failed failed)
{
    const nlohmann::json parameters = {{"paramType", type}, {"pictureType", pictureType}};
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::getURLStringByKey("getCircleImage"), parameters, true, true,
        [success, failed](const std::string& body, const NXResponseHeaderInfo&) {
            handleListReply<CircleImageModel>(body, CircleImageModel::fieldTable(), success, failed);
        },
        [failed](const NSError& error) { ServiceError::report(failed, error); });
    task->resume();
}

void FlightCore::getFlightLocationPortSuccess(FlightCitySuccess success, Failed failed)
{
    const nlohmann::json parameters = {{"name", ""}};
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::getURLStringByKey("getFlightLocationPort"), parameters, true, true,
        [success, failed](const std::string& body, const NXResponseHeaderInfo&) {
            handleListReply<FlightCityModel>(body, FlightCityModel::fieldTable(), success, failed);
        },
        [failed](const NSError& error) { ServiceError::report(failed, error); });
    task->resume();
}
