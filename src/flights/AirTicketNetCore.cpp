#include "flights/AirTicketNetCore.h"

#include "flights/FlightCaches.h"

#include "flights/FlightServiceReplies.h"
#include "net/AFNetworkCore.h"
#include "net/ReplyEnvelope.h"

#include "Dispatch.h"
#include "JSONParsing.h"

#include <utility>

namespace {

using EnvelopeBlock = std::function<void(ReplyEnvelope& envelope)>;

// One POST at a fixed path; an accepted envelope reaches `accepted`, every failure `failed`.
void airTicketPost(const std::string& path, const nlohmann::json& parameters, EnvelopeBlock accepted,
                   EnvelopeBlock refused, ServiceFailure failed)
{
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::baseURLString() + path, parameters.is_object() ? parameters : nlohmann::json::object(),
        true, false,
        [accepted = std::move(accepted), refused = std::move(refused), failed](const std::string& body,
                                                                               const NXResponseHeaderInfo&) {
            auto envelope = ReplyEnvelope::read(body);
            if (!envelope)
                return ServiceError::report(failed, ServiceError::badReply());
            if (envelope->succeeded())
                return accepted(*envelope);
            if (refused)
                return refused(*envelope);
            ServiceError::report(failed, flightRefusalOf(*envelope));
        },
        [failed](const NSError& error) { ServiceError::report(failed, error); });
    task->resume();
}

void airTicketPayloadCall(const std::string& path, const nlohmann::json& parameters,
                          AirTicketNetCore::PayloadBlock success, ServiceFailure failed)
{
    airTicketPost(
        path, parameters,
        [success = std::move(success)](ReplyEnvelope& envelope) {
            if (success)
                success(envelope.msg ? *envelope.msg : nlohmann::json());
        },
        nullptr, std::move(failed));
}

// A "msg" that holds JSON in a text, parsed; discarded otherwise.
nlohmann::json airTicketInnerJSON(const std::optional<nlohmann::json>& msg)
{
    if (!msg || !msg->is_string())
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return JSONParsing::parse(msg->get_ref<const std::string&>());
}

} // namespace

AirTicketNetCore::Flights AirTicketNetCore::flightsOfQueryPayload(const nlohmann::json& msg)
{
    return flightsOfQueryPayload(msg, FlightCaches::airlineNames(), FlightCaches::airportNames());
}

AirTicketNetCore::Flights AirTicketNetCore::flightsOfQueryPayload(const nlohmann::json& msg,
                                                                  const std::optional<nlohmann::json>& airlines,
                                                                  const std::optional<nlohmann::json>& airports)
{
    Flights flights;
    const nlohmann::json inner = airTicketInnerJSON(msg);
    if (!inner.is_object())
        return flights;
    const auto reply = inner.find("availableFlightWithPriceAndCommisionReply");
    if (reply == inner.end() || !reply->is_object())
        return flights;
    // Any code but "S" gives no flights (the server may mean that no seats are left).
    const auto code = reply->find("returnCode");
    if (code == reply->end() || !code->is_string() || code->get_ref<const std::string&>() != "S")
        return flights;
    const auto items = reply->find("flightItems");
    if (items == reply->end() || !items->is_array() || items->empty() || !items->front().is_object())
        return flights;
    const auto found = items->front().find("flights");
    if (found == items->front().end())
        return flights;
    auto addFlight = [&flights, &airlines, &airports](const nlohmann::json& record) {
        auto flight = BookFlightModel::initModelWithDictionary(record, airlines, airports);
        if (!flight->seatWithPriceItem.empty())
            flights.push_back(std::move(flight));
    };
    if (found->is_object())
        addFlight(*found);
    else if (found->is_array())
        for (const auto& record : *found)
            addFlight(record);
    return flights;
}

void AirTicketNetCore::requestAllActivityWithParameters(const nlohmann::json& parameters, PayloadBlock success,
                                                        ServiceFailure failed)
{
    airTicketPayloadCall("/activity/getActivityList", parameters, std::move(success), std::move(failed));
}

void AirTicketNetCore::requestQueryTicketWithParameters(const nlohmann::json& parameters, FlightsBlock success,
                                                        ServiceFailure failed)
{
    airTicketPost(
        "/flightMessage/allFlightMessageByAV3", parameters,
        [success = std::move(success)](ReplyEnvelope& envelope) {
            if (!success)
                return;
            // A day's reply holds hundreds of flights: they are read off the main queue, with the
            // names the cache held when the reply came, and handed over on the main queue.
            auto msg = std::make_shared<nlohmann::json>(envelope.msg ? std::move(*envelope.msg) : nlohmann::json());
            dispatch_async(dispatch_get_global_queue(), [success, msg, airlines = FlightCaches::airlineNames(),
                                                         airports = FlightCaches::airportNames()] {
                auto flights = std::make_shared<Flights>(flightsOfQueryPayload(*msg, airlines, airports));
                dispatch_async(dispatch_get_main_queue(), [success, flights] { success(*flights); });
            });
        },
        nullptr, std::move(failed));
}

void AirTicketNetCore::requestListAirportWithParameters(const nlohmann::json& parameters, PayloadBlock success,
                                                        ServiceFailure failed)
{
    airTicketPayloadCall("/flightMessage/selectflightlzm", parameters, std::move(success), std::move(failed));
}

void AirTicketNetCore::requestCityListWithParameters(const nlohmann::json& parameters, PayloadBlock success,
                                                     ServiceFailure failed)
{
    airTicketPayloadCall("/flightMessage/selectfiguretwo", parameters, std::move(success), std::move(failed));
}

void AirTicketNetCore::requestAddOrderWithParameters(const nlohmann::json& parameters, OrderIdBlock success,
                                                     ServiceFailure failed)
{
    airTicketPost(
        "/flightMessage/addorder", parameters,
        [success = std::move(success)](ReplyEnvelope& envelope) {
            if (success)
                success(envelope.msg ? ModelMapping::textOf(*envelope.msg).value_or("") : std::string());
        },
        [failed](ReplyEnvelope& envelope) {
            // The server explains a refused order in "orderadult" of an object encoded in "msg".
            const nlohmann::json inner = airTicketInnerJSON(envelope.msg);
            if (inner.is_object()) {
                NSError refusal = flightRefusalOf(envelope);
                const auto explanation = inner.find("orderadult");
                refusal.localizedDescription =
                    explanation != inner.end() ? ModelMapping::textOf(*explanation).value_or("") : std::string();
                return ServiceError::report(failed, refusal);
            }
            ServiceError::report(failed, flightRefusalOf(envelope));
        },
        failed);
}

void AirTicketNetCore::requestAirGuaranteeListWithParameters(const nlohmann::json& parameters, GuaranteeBlock success,
                                                             ServiceFailure failed)
{
    airTicketPost(
        "/guaranteeProduct/getAirProduct", parameters,
        [success = std::move(success)](ReplyEnvelope& envelope) {
            if (!success)
                return;
            auto list = AirGuaranteeModel::fieldTable().mapList(envelope.msg ? *envelope.msg : nlohmann::json());
            if (list)
                for (auto& model : *list)
                    model.isSelect = true;
            success(list);
        },
        nullptr, std::move(failed));
}
