/*
 * Fetches two lists through ServiceCall and maps each payload to models with the model's own field
 * table. The public methods only choose the URL key, the parameters and the table; requestList
 * sends the call and passes on a whole list or a failure.
 */
#include "net/FlightCore.h"

#include "common/ModelMapping.h"
#include "net/ServiceCall.h"

#include <utility>

namespace {

// A list call with both headers: the list of an accepted reply, or the failure.
template <class Model>
void requestList(const std::string& urlKey, nlohmann::json parameters, const ModelMapping::FieldTable<Model>& table,
                 ServiceAnswer<std::vector<Model>> answer)
{
    using List = std::vector<Model>;
    auto request = ServiceRequest::atKey(urlKey, std::move(parameters));
    // The table is captured by reference and used when the payload arrives, possibly after this
    // function has returned, so callers must pass one that outlives the call.
    ServiceCall::callForPayload<List>(
        request,
        [&table](nlohmann::json payload) -> Expected<List> {
            auto list = table.mapList(payload);
            if (!list)
                return ServiceError::unreadableModel();
            return std::move(*list);
        },
        std::move(answer));
}

} // namespace

void FlightCore::getCircleImageWithType(const std::string& type, const std::string& pictureType,
                                        ServiceAnswer<std::vector<CircleImageModel>> answer)
{
    requestList<CircleImageModel>("getCircleImage", {{"paramType", type}, {"pictureType", pictureType}},
                                  CircleImageModel::fieldTable(), std::move(answer));
}

void FlightCore::getFlightLocationPortSuccess(ServiceAnswer<std::vector<FlightCityModel>> answer)
{
    requestList<FlightCityModel>("getFlightLocationPort", {{"name", ""}}, FlightCityModel::fieldTable(),
                                 std::move(answer));
}
