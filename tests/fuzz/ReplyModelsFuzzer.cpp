// Reply payloads of flights, orders, rewards, the user centre and messages turned into their models,
// as each service does with a reply body.
#include "FuzzHome.h"
#include "flights/AirGuaranteeModel.h"
#include "flights/BookFlightModel.h"
#include "flights/FlightuserModel.h"
#include "flights/TripOrderModel.h"
#include "home/MessageModel.h"
#include "net/ReplyEnvelope.h"
#include "orders/InsuranceOrderDetailModel.h"
#include "orders/InsuranceOrderModel.h"
#include "rewards/IntegralModel.h"
#include "rewards/IntegralRecordModel.h"
#include "rewards/IntegralRuleModel.h"
#include "rewards/MyTeamModel.h"
#include "rewards/RecordsModel.h"
#include "usercenter/CertificateModel.h"
#include "usercenter/CommonAddressModel.h"
#include "usercenter/CommonVisitorInfoModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

// Hands one payload to every mapping path of a model's field table. The two list paths get it
// whatever its shape is, so scalars, null and arrays reach them as well as objects.
template <class Model> void mapEach(const nlohmann::json& payload)
{
    Model::fieldTable().mapList(payload);
    Model::fieldTable().mapListSkippingInvalid(payload);
    // The single-model path gets objects only; for a payload such as [1,2] just the two list calls
    // above run.
    if (payload.is_object())
        Model::fieldTable().map(payload);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzHome::home();
    auto envelope = ReplyEnvelope::read(std::string(reinterpret_cast<const char*>(data), size));
    // Both optionals are tested before they are dereferenced below; a reply without a msg has
    // nothing to map and ends here.
    if (!envelope || !envelope->msg)
        return 0;
    // A reference into the envelope, which has to live until the last mapper has run. It is const,
    // so each model sees the same payload.
    const nlohmann::json& payload = *envelope->msg;
    mapEach<AirGuaranteeModel>(payload);
    mapEach<FlightuserModel>(payload);
    mapEach<TripOrderModel>(payload);
    mapEach<MessageModel>(payload);
    mapEach<InsuranceOrderModel>(payload);
    mapEach<InsuranceOrderDetailModel>(payload);
    mapEach<IntegralModel>(payload);
    mapEach<IntegralRecord>(payload);
    mapEach<IntegralRecordModel>(payload);
    mapEach<IntegralRuleModel>(payload);
    mapEach<MyTeamModel>(payload);
    mapEach<rcords>(payload);
    mapEach<RecordsModel>(payload);
    mapEach<CertificateModel>(payload);
    mapEach<CommonAddressModel>(payload);
    mapEach<CommonVisitorInfoModel>(payload);
    IntegralModel::goodsOfPayload(payload);
    InsuranceOrderDetailModel::modelWithJSON(payload);
    InsuranceOrderDetailModel::amountsAreMoney(payload);
    CertificateModel::modelWithJSON(payload);
    // Flights come with the airline and airport names the search form keeps, when the payload names them.
    auto named = [&](const char* key) -> std::optional<nlohmann::json> {
        // The key is looked up before it is read, because operator[] on a const JSON object needs
        // the key to exist. A payload that is an array or a scalar has no names to give.
        if (payload.is_object() && payload.contains(key))
            return payload[key];
        return std::nullopt;
    };
    // A payload that is no array becomes a list of one, so {"id":1} is read as [{"id":1}].
    const auto records = payload.is_array() ? payload : nlohmann::json::array({payload});
    for (const auto& record : records) {
        // Anything that is no object is passed over, a wrapped scalar included.
        if (record.is_object())
            BookFlightModel::initModelWithDictionary(record, named("airlines"), named("airports"));
    }
    return 0;
}
