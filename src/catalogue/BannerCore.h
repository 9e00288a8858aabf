#pragma once

#include "catalogue/CircleImageModel.h"
#include "net/ServiceAnswer.h"

#include <string>
#include <vector>

// The server's picture lists (the Home screen's lists and the banner carousels), over the newer
// request core. A list is built all or nothing: a list with an item that lacks a required key is an
// unreadable model. A refusal with a number carries that code and the server's text; a body that is
// no envelope, or one whose result code is no number, is a bad reply.
class BannerCore {
public:
    // "paramType" and "pictureType" ("1" to "3" the Home screen's lists, "4" the banner carousels).
    static void getCircleImageWithType(const std::string& type, const std::string& pictureType,
                                       ServiceAnswer<std::vector<CircleImageModel>> answer);
};
