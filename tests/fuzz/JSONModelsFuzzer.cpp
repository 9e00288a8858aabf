// Reply payloads turned into the application's models, as each service does with a reply body.
#include "FuzzHome.h"
#include "catalogue/CircleImageModel.h"
#include "catalogue/FavoriteModel.h"
#include "catalogue/InsuranceDetailModel.h"
#include "catalogue/ProductRoleFilter.h"
#include "catalogue/SpecialThemeModel.h"
#include "common/TouristModel.h"
#include "flights/FlightCityModel.h"
#include "net/ReplyEnvelope.h"
#include "orderform/InsuredModel.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzHome::home(); // the role filter reads the signed-in user from the home
    auto envelope = ReplyEnvelope::read(std::string(reinterpret_cast<const char*>(data), size));
    if (!envelope || !envelope->msg)
        return 0;
    const nlohmann::json& payload = *envelope->msg;
    ProductRoleFilter::productsForSignedInUser(payload);
    InsuranceDetailModel::modelWithDictionary(payload);
    InsuredModel::modelWithDictionary(payload);
    FavoriteModel::modelWithDictionary(payload);
    SpecialThemeModel::arrayOfModelsFromDictionaries(payload);
    CircleImageModel::fieldTable().mapList(payload);
    FlightCityModel::fieldTable().mapListSkippingInvalid(payload);
    if (auto tourist = TouristModel::modelWithJSON(payload))
        TouristModel::decodeWithCoder(tourist->encodeWithCoder());
    return 0;
}
