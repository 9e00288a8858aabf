#include "net/FlightCore.h"

#include "common/ModelMapping.h"
#include "net/ServiceCall.h"

namespace {

// A list call with both headers: the list of an accepted reply, or the failure.
template <class Model>
void requestList(const std::string& urlKey, nlohmann::json parameters, const ModelMapping::FieldTable<Model>& table,
                 std::function<void(const std::optional<std::vector<Model>>&)> success,
                 const FlightCore::Failed& failed)
{
    using List = std::optional<std::vector<Model>>;
    auto request = ServiceRequest::atKey(urlKey, std::move(parameters));
    request.badCodeKeepsServerText = true;
    ServiceCall::call<List>(
        request,
        [&table](ReplyEnvelope& envelope) -> Expected<List> { return table.mapList(ServiceCall::payloadOf(envelope)); },
        ServiceCall::answer<List>(std::move(success), failed));
}

} // namespace

void FlightCore::getCircleImageWithType(const std::string& type, const std::string& pictureType,
                                        CircleImageSuccess success, Failed failed)
{
    requestList<CircleImageModel>("getCircleImage", {{"paramType", type}, {"pictureType", pictureType}},
                                  CircleImageModel::fieldTable(), std::move(success), failed);
}

void FlightCore::getFlightLocationPortSuccess(FlightCitySuccess success, Failed failed)
{
    requestList<FlightCityModel>("getFlightLocationPort", {{"name", ""}}, FlightCityModel::fieldTable(),
                                 std::move(success), failed);
}
