#pragma once

#include "catalogue/CircleImageModel.h"
#include "net/ServiceAnswer.h"

#include <vector>

// The server's picture lists (the Home screen's lists and the banner carousels), over the newer
// request core. A list is built all or nothing: a list with an item that lacks a required key is an
// unreadable model. A refusal with a number carries that code and the server's text; a body that is
// no envelope, or one whose result code is no number, is a bad reply.
class BannerCore {
public:
    // The Home screen's three lists and the banner carousels.
    enum class PictureList { HomeMenu, HomeGuarantee, HomeMall, Banners };

    static void getCircleImageWithType(PictureList list, ServiceAnswer<std::vector<CircleImageModel>> answer);
};
