#!/usr/bin/python3
"""Draws the pictures of the messages tab and the favorites grid (name@2x.png) into
resources/images/messages with Cairo.  Run from anywhere:  /usr/bin/python3 scripts/make-message-pictures.py
"""
import math
import os

import cairo

from cairo_pictures import write_picture

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "images", "messages")
BLUE = (50 / 255, 169 / 255, 225 / 255)


def picture(name, width, height, draw):
    write_picture(OUT, name, width, height, draw)


def tick_circle(colour, filled, border=None):
    def draw(cr, w, h):
        cr.arc(w / 2, h / 2, min(w, h) / 2 - 1, 0, 2 * math.pi)
        if filled:
            cr.set_source_rgb(*colour)
            cr.fill_preserve()
        else:
            cr.set_source_rgba(1, 1, 1, 0.85)
            cr.fill_preserve()
        cr.set_source_rgb(*(border or colour))
        cr.set_line_width(1.2)
        cr.stroke()
        if filled:
            cr.set_source_rgb(1, 1, 1)
            cr.set_line_width(max(1.6, w / 12))
            cr.move_to(w * 0.28, h * 0.52)
            cr.line_to(w * 0.45, h * 0.68)
            cr.line_to(w * 0.74, h * 0.36)
            cr.stroke()
    return draw


def backdrop(cr, w, h):
    """A dusk sky over hills: the picture behind the messages tab's list."""
    sky = cairo.LinearGradient(0, 0, 0, h)
    sky.add_color_stop_rgb(0, 0.07, 0.24, 0.42)
    sky.add_color_stop_rgb(0.55, 0.20, 0.52, 0.72)
    sky.add_color_stop_rgb(1, 0.55, 0.74, 0.82)
    cr.set_source(sky)
    cr.paint()
    cr.set_source_rgba(1, 1, 1, 0.5)
    for x, y, r in ((60, 90, 1.2), (140, 40, 1.0), (250, 70, 1.4), (320, 120, 1.0), (200, 150, 0.8)):
        cr.arc(x, y, r, 0, 2 * math.pi)
        cr.fill()
    for shade, base, amplitude, phase in ((0.35, h * 0.78, 40, 0.0), (0.5, h * 0.86, 30, 1.7)):
        cr.set_source_rgba(0.05, 0.18, 0.30, shade)
        cr.move_to(0, h)
        for step in range(0, int(w) + 8, 8):
            cr.line_to(step, base - amplitude * math.sin(step / w * math.pi * 2 + phase))
        cr.line_to(w, h)
        cr.close_path()
        cr.fill()


def main():
    os.makedirs(OUT, exist_ok=True)
    picture("message_manager_selected", 17, 17, tick_circle(BLUE, True))
    picture("MyFavorite_Unselected", 30, 30, tick_circle((1, 1, 1), False, (0.8, 0.8, 0.8)))
    picture("MyFavorite_Selected", 30, 30, tick_circle(BLUE, True))
    picture("Message_BackImage", 375, 667, backdrop)


if __name__ == "__main__":
    main()
