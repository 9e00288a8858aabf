#include "catalogue/BannerCore.h"

#include "net/ListCall.h"

#include <string>
#include <utility>

void BannerCore::getCircleImageWithType(PictureList list, ServiceAnswer<std::vector<CircleImageModel>> answer)
{
    // "pictureType" "1" to "3" are the Home screen's lists, "4" the carousels; "paramType" is always "1".
    const std::string pictureType = std::to_string(static_cast<int>(list) + 1);
    ServiceCall::callForList(
        ServiceRequest::atKey("getCircleImage", {{"paramType", "1"}, {"pictureType", pictureType}}),
        CircleImageModel::fieldTable(), std::move(answer));
}
