#include "WebTableCell.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// The span a value asks for, held to `limit`; other values are left for the layout to read.
const char* heldTo(const char* value, long limit, std::string& held)
{
    char* end = nullptr;
    const long span = std::strtol(value, &end, 10);
    if (end == value || span <= limit)
        return value;
    held = std::to_string(limit);
    return held.c_str();
}

} // namespace

void WebTableCell::set_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* value)
{
    std::string held;
    if (name && value && strcasecmp(name, "colspan") == 0)
        value = heldTo(value, 1000, held);
    else if (name && value && strcasecmp(name, "rowspan") == 0)
        value = heldTo(value, 65534, held);
    el_td::set_attr(name, value);
}
