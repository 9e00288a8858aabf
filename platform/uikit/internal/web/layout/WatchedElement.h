#pragma once

#include "LayoutBudget.h"

#include <litehtml/litehtml.h>

// An element of the layout whose styling (every selector tried on it, its styles read), layout and drawing (its
// background, children and the boxes of its lines) keep to the page's time (LayoutBudget): the
// page's own elements are made as these.
template <class Base> class WatchedElement : public Base {
public:
    using Base::Base;
    using Base::select;

    int select(const litehtml::css_selector& selector, bool apply_pseudo = true) override
    {
        LayoutBudget::check();
        return Base::select(selector, apply_pseudo);
    }
    void parse_styles(bool is_reparse = false) override
    {
        LayoutBudget::check();
        Base::parse_styles(is_reparse);
    }
    int render(int x, int y, int max_width, bool second_pass = false) override
    {
        LayoutBudget::check();
        return Base::render(x, y, max_width, second_pass);
    }
    void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override
    {
        LayoutBudget::check();
        Base::draw(hdc, x, y, clip);
    }
    void draw_background(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override
    {
        LayoutBudget::check();
        Base::draw_background(hdc, x, y, clip);
    }
    void draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip, litehtml::draw_flag flag,
                       int zindex) override
    {
        LayoutBudget::check();
        Base::draw_children(hdc, x, y, clip, flag, zindex);
    }
    void get_inline_boxes(litehtml::position::vector& boxes) override
    {
        LayoutBudget::check();
        Base::get_inline_boxes(boxes);
    }
};
