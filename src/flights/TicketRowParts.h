#pragma once

#include "usercenter/CommonVisitorInfoModel.h"

#include "UIView.h"

#include <memory>

class UILabel;

// Pieces the ticket order form's rows share: the full-width line, a passenger's two lines and the
// contact line's caption.
namespace TicketRowParts {

// A light grey line, 1 point high across the screen, at `top` of `view`.
void addLightLine(UIView& view, double top);
// The passenger's name at (`left`, top + 10) and "certificate name：number" under it.
void addPassengerLines(UIView& view, const CommonVisitorInfoModel& passenger, double left, double top);
// The contact line's view of `frame` with its caption "联系手机:".
std::shared_ptr<UIView> contactLine(CGRect frame);

} // namespace TicketRowParts
