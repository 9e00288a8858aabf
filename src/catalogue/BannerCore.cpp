#include "catalogue/BannerCore.h"

#include "net/ListCall.h"

#include <utility>

void BannerCore::getCircleImageWithType(const std::string& type, const std::string& pictureType,
                                        ServiceAnswer<std::vector<CircleImageModel>> answer)
{
    ServiceCall::callForList(
        ServiceRequest::atKey("getCircleImage", {{"paramType", type}, {"pictureType", pictureType}}),
        CircleImageModel::fieldTable(), std::move(answer));
}
