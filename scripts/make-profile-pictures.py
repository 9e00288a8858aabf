#!/usr/bin/python3
"""Draws the pictures of the profile and common information screens (name@2x.png) into
resources/images/profile with Cairo.  Run from anywhere:  /usr/bin/python3 scripts/make-profile-pictures.py
"""
import math
import os

import cairo

from cairo_pictures import write_picture

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "images", "profile")
BLUE = (50 / 255, 169 / 255, 225 / 255)
GREY = (190 / 255, 190 / 255, 190 / 255)
LIGHT = (232 / 255, 232 / 255, 232 / 255)
FONT = "Noto Sans CJK SC"


def head(cr, w, h):
    """A round grey avatar with a person's head and shoulders."""
    cr.arc(w / 2, h / 2, w / 2, 0, 2 * math.pi)
    cr.set_source_rgb(*LIGHT)
    cr.fill_preserve()
    cr.clip()
    cr.set_source_rgb(*GREY)
    cr.arc(w / 2, h * 0.40, w * 0.18, 0, 2 * math.pi)
    cr.fill()
    cr.arc(w / 2, h * 0.98, w * 0.36, math.pi, 2 * math.pi)
    cr.fill()


def edit(cr, w, h):
    """A pencil over a line, in the theme blue."""
    cr.set_source_rgb(*BLUE)
    cr.set_line_width(1.4)
    cr.move_to(w * 0.2, h * 0.8)
    cr.line_to(w * 0.3, h * 0.55)
    cr.line_to(w * 0.7, h * 0.15)
    cr.line_to(w * 0.85, h * 0.3)
    cr.line_to(w * 0.45, h * 0.7)
    cr.close_path()
    cr.stroke()
    cr.move_to(w * 0.15, h * 0.92)
    cr.line_to(w * 0.85, h * 0.92)
    cr.stroke()


def no_content(cr, w, h):
    """An empty sheet of paper, grey."""
    cr.set_source_rgb(*GREY)
    cr.set_line_width(2)
    cr.rectangle(w * 0.2, h * 0.1, w * 0.6, h * 0.8)
    cr.stroke()
    for i in range(3):
        y = h * (0.35 + i * 0.15)
        cr.move_to(w * 0.32, y)
        cr.line_to(w * 0.68, y)
    cr.stroke()


def location_mark(cr, w, h):
    """A blue map pin with a white dot."""
    cr.set_source_rgb(*BLUE)
    cr.arc(w / 2, h * 0.4, w * 0.3, math.pi * 0.85, math.pi * 2.15)
    cr.line_to(w / 2, h * 0.92)
    cr.close_path()
    cr.fill()
    cr.set_source_rgb(1, 1, 1)
    cr.arc(w / 2, h * 0.4, w * 0.11, 0, 2 * math.pi)
    cr.fill()


def arrow(cr, w, h):
    """A thin grey arrow pointing right."""
    cr.set_source_rgb(*GREY)
    cr.set_line_width(1.4)
    cr.move_to(w * 0.2, h * 0.1)
    cr.line_to(w * 0.8, h * 0.5)
    cr.line_to(w * 0.2, h * 0.9)
    cr.stroke()


def check(chosen):
    """A round check box: an empty grey ring, or a blue disc with a white tick."""
    def draw(cr, w, h):
        cr.arc(w / 2, h / 2, w / 2 - 1, 0, 2 * math.pi)
        if chosen:
            cr.set_source_rgb(*BLUE)
            cr.fill()
            cr.set_source_rgb(1, 1, 1)
            cr.set_line_width(1.6)
            cr.move_to(w * 0.28, h * 0.52)
            cr.line_to(w * 0.45, h * 0.68)
            cr.line_to(w * 0.74, h * 0.36)
            cr.stroke()
        else:
            cr.set_source_rgb(*GREY)
            cr.set_line_width(1.2)
            cr.stroke()
    return draw


def notice(cr, w, h):
    """A blue outlined pill with an information mark and the words of the child-ticket rules."""
    cr.set_source_rgb(*BLUE)
    cr.set_line_width(0.8)
    r = h / 2 - 0.5
    cr.arc(r + 0.5, h / 2, r, math.pi / 2, math.pi * 1.5)
    cr.arc(w - r - 0.5, h / 2, r, math.pi * 1.5, math.pi / 2)
    cr.close_path()
    cr.stroke()
    cr.arc(h / 2 + 2, h / 2, h * 0.3, 0, 2 * math.pi)
    cr.fill()
    cr.set_source_rgb(1, 1, 1)
    cr.rectangle(h / 2 + 1.6, h * 0.42, 0.8, h * 0.28)
    cr.rectangle(h / 2 + 1.6, h * 0.30, 0.8, 0.8)
    cr.fill()
    cr.set_source_rgb(*BLUE)
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(8.5)
    words = "儿童票须知"
    extents = cr.text_extents(words)
    left = h + 3
    cr.move_to(left + (w - left - r - extents.x_advance) / 2, h / 2 - extents.y_bearing - extents.height / 2)
    cr.show_text(words)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_picture(OUT, "userCenter_userHeadImg", 50, 50, head)
    write_picture(OUT, "userCenter_headImage", 34, 34, head)
    write_picture(OUT, "commoninfo_locationmark", 34, 34, location_mark)
    write_picture(OUT, "userCenter_commonArrow", 7, 12, arrow)
    # The check box's pictures are named the other way round: "noselect" is the chosen one.
    write_picture(OUT, "noselect_Guarantee", 22, 22, check(True))
    write_picture(OUT, "select_Guarantee", 22, 22, check(False))
    write_picture(OUT, "air_filter_notice", 87.5, 13, notice)
    write_picture(OUT, "commonInfo_Edit", 18, 18, edit)
    write_picture(OUT, "commonInfo_noContent", 80, 80, no_content)


if __name__ == "__main__":
    main()
