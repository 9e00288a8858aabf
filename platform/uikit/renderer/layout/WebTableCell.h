#pragma once

#include <litehtml/el_td.h>

// A table cell (td or th) whose column and row spans are held to the limits browsers keep (1000
// columns, 65534 rows): the layout makes a grid slot for every spanned column, so a page asking
// for a million would take minutes.
class WebTableCell : public litehtml::el_td {
public:
    using el_td::el_td;

    void set_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* value) override;
};
