#!/usr/bin/python3
"""Draws the pictures of the insurance order screens and the policy scanner (name@2x.png) into
resources/images/orders with Cairo.  Run from anywhere:  /usr/bin/python3 scripts/make-order-pictures.py
"""
import math
import os

import cairo

from cairo_pictures import write_picture

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "images", "orders")
BLUE = (50 / 255, 169 / 255, 225 / 255)
GREY = (174 / 255, 174 / 255, 174 / 255)


def picture(name, width, height, draw):
    write_picture(OUT, name, width, height, draw, round_strokes=False)


def circle(filled, colour):
    def draw(cr, w, h):
        cr.arc(w / 2, h / 2, min(w, h) / 2 - 1, 0, 2 * math.pi)
        cr.set_source_rgb(*colour)
        if filled:
            cr.fill()
            cr.set_source_rgb(1, 1, 1)
            cr.set_line_width(1.6)
            cr.move_to(w * 0.28, h * 0.52)
            cr.line_to(w * 0.45, h * 0.68)
            cr.line_to(w * 0.74, h * 0.36)
            cr.stroke()
        else:
            cr.set_line_width(1)
            cr.stroke()
    return draw


def icon(cr, w, h):
    cr.set_source_rgb(*BLUE)
    cr.rectangle(1, 1, w - 2, h - 2)
    cr.fill()
    cr.set_source_rgb(1, 1, 1)
    for y in (5, 8, 11):
        cr.rectangle(3.5, y, w - 7, 1)
    cr.fill()


def no_order(cr, w, h):
    cr.set_source_rgb(0.82, 0.82, 0.82)
    cr.rectangle(14, 8, w - 28, h - 16)
    cr.fill()
    cr.set_source_rgb(1, 1, 1)
    for y in (20, 30, 40):
        cr.rectangle(22, y, w - 44, 3)
    cr.fill()


def corner(index):
    def draw(cr, w, h):
        cr.set_source_rgb(*BLUE)
        cr.set_line_width(4)
        x = 2 if index in (1, 3) else w - 2
        y = 2 if index in (1, 2) else h - 2
        cr.move_to(x, h / 2 if y == 2 else h / 2)
        cr.move_to(x, y + (h * 0.7 if y == 2 else -h * 0.7))
        cr.line_to(x, y)
        cr.line_to(x + (w * 0.7 if x == 2 else -w * 0.7), y)
        cr.stroke()
    return draw


def scan_line(cr, w, h):
    gradient = cairo.LinearGradient(0, 0, w, 0)
    gradient.add_color_stop_rgba(0, *BLUE, 0)
    gradient.add_color_stop_rgba(0.5, *BLUE, 1)
    gradient.add_color_stop_rgba(1, *BLUE, 0)
    cr.set_source(gradient)
    cr.rectangle(0, h / 2 - 1, w, 2)
    cr.fill()


def main():
    os.makedirs(OUT, exist_ok=True)
    picture("MyOrder_Unselected", 20, 20, circle(False, GREY))
    picture("Myorder_Selected", 20, 20, circle(True, BLUE))
    picture("message_manager_normal", 17, 17, circle(False, GREY))
    picture("userCenter_selected", 17, 17, circle(True, BLUE))
    picture("InsuranceOrderIcon", 14, 15, icon)
    picture("userCenter_noOrder", 65, 65, no_order)
    for index in range(1, 5):
        picture("ScanTranslation%d" % index, 30, 30, corner(index))
    picture("ff_QRCodeScanLine", 300, 12, scan_line)


if __name__ == "__main__":
    main()
