#!/usr/bin/python3
"""Draws the pictures of the flight search, list and seat class screens (name@2x.png) into
resources/images/flights with Cairo.  Run from anywhere:  /usr/bin/python3 scripts/make-flight-pictures.py
"""
import math
import os

import cairo

from cairo_pictures import write_picture

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "images", "flights")
BLUE = (50 / 255, 169 / 255, 225 / 255)
GREY = (150 / 255, 150 / 255, 150 / 255)
LIGHT = (200 / 255, 200 / 255, 200 / 255)


def picture(name, width, height, draw):
    write_picture(OUT, name, width, height, draw)


def plane(cr, cx, cy, size, colour, angle=0.0):
    """A plane seen from above, nose towards `angle` (0: right)."""
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(angle)
    cr.scale(size / 20, size / 20)
    cr.set_source_rgb(*colour)
    cr.move_to(10, 0)
    cr.curve_to(10, -1.2, 8, -1.4, 6, -1.4)
    cr.line_to(1, -1.4)
    cr.line_to(-4, -9)
    cr.line_to(-6.5, -9)
    cr.line_to(-3, -1.4)
    cr.line_to(-7, -1.4)
    cr.line_to(-9, -4.5)
    cr.line_to(-10.5, -4.5)
    cr.line_to(-9.5, 0)
    cr.line_to(-10.5, 4.5)
    cr.line_to(-9, 4.5)
    cr.line_to(-7, 1.4)
    cr.line_to(-3, 1.4)
    cr.line_to(-6.5, 9)
    cr.line_to(-4, 9)
    cr.line_to(1, 1.4)
    cr.line_to(6, 1.4)
    cr.curve_to(8, 1.4, 10, 1.2, 10, 0)
    cr.close_path()
    cr.fill()
    cr.restore()


def background(cr, w, h):
    gradient = cairo.LinearGradient(0, 0, 0, h)
    gradient.add_color_stop_rgb(0, 0.84, 0.93, 0.98)
    gradient.add_color_stop_rgb(1, 1, 1, 1)
    cr.set_source(gradient)
    cr.paint()


def banner(cr, w, h):
    gradient = cairo.LinearGradient(0, 0, 0, h)
    gradient.add_color_stop_rgb(0, 0.13, 0.55, 0.85)
    gradient.add_color_stop_rgb(1, 0.45, 0.78, 0.95)
    cr.set_source(gradient)
    cr.paint()
    cr.set_source_rgba(1, 1, 1, 0.8)
    for x, y, r in ((60, 80, 18), (85, 72, 24), (112, 82, 16), (270, 40, 14), (292, 34, 19), (314, 42, 12)):
        cr.arc(x, y, r, 0, 2 * math.pi)
        cr.fill()
    plane(cr, 200, 58, 46, (1, 1, 1), -0.35)
    cr.set_source_rgba(1, 1, 1, 0.7)
    cr.set_line_width(1.5)
    cr.move_to(40, 104)
    cr.curve_to(100, 100, 150, 86, 178, 66)
    cr.stroke()


def air_icon(cr, w, h):
    plane(cr, w / 2, h / 2, w, BLUE, -math.pi / 4)


def change_place(cr, w, h):
    cr.arc(w / 2, h / 2, w / 2 - 1, 0, 2 * math.pi)
    cr.set_source_rgb(1, 1, 1)
    cr.fill_preserve()
    cr.set_source_rgb(*BLUE)
    cr.set_line_width(1.2)
    cr.stroke()
    cr.set_line_width(1.6)
    for y, direction in ((h * 0.4, 1), (h * 0.6, -1)):
        start, end = (w * 0.28, w * 0.72) if direction > 0 else (w * 0.72, w * 0.28)
        cr.move_to(start, y)
        cr.line_to(end, y)
        cr.move_to(end - direction * 4, y - 3 * direction)
        cr.line_to(end, y)
        cr.stroke()


def route_line(cr, w, h):
    cr.set_source_rgb(*LIGHT)
    cr.set_line_width(1)
    cr.move_to(0, h - 1)
    cr.line_to(w - 1, h - 1)
    cr.line_to(w - 6, 1)
    cr.stroke()


def no_data(cr, w, h):
    cr.arc(w / 2, h / 2, w / 2 - 1, 0, 2 * math.pi)
    cr.set_source_rgb(*LIGHT)
    cr.fill()
    plane(cr, w / 2, h / 2, w * 0.6, (1, 1, 1), -math.pi / 4)


def calendar(colour):
    def draw(cr, w, h):
        cr.set_source_rgb(*colour)
        cr.set_line_width(1.2)
        cr.rectangle(1.5, 3, w - 3, h - 4.5)
        cr.stroke()
        cr.rectangle(1.5, 3, w - 3, 3.5)
        cr.fill()
        for x in (w * 0.3, w * 0.7):
            cr.move_to(x, 1)
            cr.line_to(x, 4)
            cr.stroke()
        for row in range(2):
            for column in range(3):
                cr.rectangle(4 + column * (w - 8) / 3, 8.5 + row * 3.2, 1.8, 1.8)
                cr.fill()
    return draw


def funnel(colour):
    def draw(cr, w, h):
        cr.set_source_rgb(*colour)
        cr.move_to(w * 0.15, h * 0.2)
        cr.line_to(w * 0.85, h * 0.2)
        cr.line_to(w * 0.58, h * 0.52)
        cr.line_to(w * 0.58, h * 0.82)
        cr.line_to(w * 0.42, h * 0.72)
        cr.line_to(w * 0.42, h * 0.52)
        cr.close_path()
        cr.fill()
    return draw


def clock_icon(colour):
    def draw(cr, w, h):
        cr.set_source_rgb(*colour)
        cr.set_line_width(1.6)
        cr.arc(w / 2, h / 2, w / 2 - 2, 0, 2 * math.pi)
        cr.stroke()
        cr.move_to(w / 2, h * 0.27)
        cr.line_to(w / 2, h / 2)
        cr.line_to(w * 0.68, h * 0.6)
        cr.stroke()
    return draw


def hourglass(colour):
    def draw(cr, w, h):
        cr.set_source_rgb(*colour)
        cr.set_line_width(1.5)
        cr.move_to(w * 0.25, h * 0.15)
        cr.line_to(w * 0.75, h * 0.15)
        cr.line_to(w * 0.25, h * 0.85)
        cr.line_to(w * 0.75, h * 0.85)
        cr.close_path()
        cr.stroke()
    return draw


def price_icon(colour):
    def draw(cr, w, h):
        cr.set_source_rgb(*colour)
        cr.set_line_width(1.5)
        cr.arc(w / 2, h / 2, w / 2 - 2, 0, 2 * math.pi)
        cr.stroke()
        cr.move_to(w * 0.35, h * 0.28)
        cr.line_to(w / 2, h * 0.48)
        cr.line_to(w * 0.65, h * 0.28)
        cr.move_to(w / 2, h * 0.48)
        cr.line_to(w / 2, h * 0.76)
        cr.move_to(w * 0.36, h * 0.52)
        cr.line_to(w * 0.64, h * 0.52)
        cr.move_to(w * 0.36, h * 0.64)
        cr.line_to(w * 0.64, h * 0.64)
        cr.stroke()
    return draw


def sort_arrow(up):
    def draw(cr, w, h):
        cr.set_source_rgb(*BLUE)
        cr.set_line_width(1.8)
        top, bottom = (h * 0.2, h * 0.8) if up else (h * 0.8, h * 0.2)
        cr.move_to(w / 2, bottom)
        cr.line_to(w / 2, top)
        cr.stroke()
        tip = -1 if up else 1
        cr.move_to(w * 0.3, top - tip * h * 0.2)
        cr.line_to(w / 2, top)
        cr.line_to(w * 0.7, top - tip * h * 0.2)
        cr.stroke()
    return draw


def airline_icon(colour):
    def draw(cr, w, h):
        plane(cr, w / 2, h / 2, w * 0.9, colour, -math.pi / 2)
    return draw


def seat_icon(colour):
    def draw(cr, w, h):
        cr.set_source_rgb(*colour)
        cr.set_line_width(1.6)
        cr.move_to(w * 0.3, h * 0.15)
        cr.line_to(w * 0.3, h * 0.65)
        cr.line_to(w * 0.75, h * 0.65)
        cr.move_to(w * 0.3, h * 0.65)
        cr.line_to(w * 0.3, h * 0.88)
        cr.move_to(w * 0.72, h * 0.65)
        cr.line_to(w * 0.72, h * 0.88)
        cr.stroke()
    return draw


def unselected(cr, w, h):
    cr.arc(w / 2, h / 2, w / 2 - 1, 0, 2 * math.pi)
    cr.set_source_rgb(*LIGHT)
    cr.set_line_width(1)
    cr.stroke()


def trip_icon(cr, w, h):
    cr.set_source_rgb(*BLUE)
    cr.rectangle(0.5, 0.5, w - 1, h - 1)
    cr.set_line_width(1)
    cr.stroke()
    plane(cr, w / 2, h / 2, h * 0.8, BLUE, -math.pi / 4)


def round_sign(colour, plus):
    def draw(cr, w, h):
        cr.arc(w / 2, h / 2, w / 2 - 1, 0, 2 * math.pi)
        cr.set_source_rgb(*colour)
        cr.set_line_width(1.2)
        cr.stroke()
        cr.set_line_width(1.6)
        cr.move_to(w * 0.28, h / 2)
        cr.line_to(w * 0.72, h / 2)
        if plus:
            cr.move_to(w / 2, h * 0.28)
            cr.line_to(w / 2, h * 0.72)
        cr.stroke()
    return draw


def read_mark(cr, w, h):
    cr.set_source_rgb(*BLUE)
    cr.rectangle(0, 0, w, h)
    cr.fill()
    cr.set_source_rgb(1, 1, 1)
    cr.set_line_width(1.4)
    cr.move_to(w * 0.22, h * 0.52)
    cr.line_to(w * 0.42, h * 0.72)
    cr.line_to(w * 0.78, h * 0.3)
    cr.stroke()


os.makedirs(OUT, exist_ok=True)
picture("Shop_BackGroundImage", 375, 667, background)
picture("shop_air_1", 375, 116, banner)
picture("Shop_Air", 14, 14, air_icon)
picture("Shop_ChangePlace", 30, 30, change_place)
picture("book_airline", 55, 5, route_line)
picture("air_flight_nodata", 27, 27, no_data)
picture("book_calendar", 16, 16, calendar(BLUE))
picture("air_filter", 22, 22, funnel(GREY))
picture("air_filter_time", 22, 22, clock_icon(GREY))
picture("air_filter_duration", 22, 22, hourglass(GREY))
picture("air_filter_pirce", 22, 22, price_icon(GREY))
picture("book_filter_up", 22, 22, sort_arrow(True))
picture("book_filter_down", 22, 22, sort_arrow(False))
picture("air_time_is1", 22, 22, clock_icon(BLUE))
picture("air_line_is", 22, 22, airline_icon(BLUE))
picture("air_line_no", 22, 22, airline_icon(GREY))
picture("level_class_is", 22, 22, seat_icon(BLUE))
picture("level_class_no", 22, 22, seat_icon(GREY))
picture("userCenter_unSelected", 16, 16, unselected)
picture("usercenter_tripOrder_icon", 20, 14.5, trip_icon)
picture("air_add_contact", 18, 18, round_sign(BLUE, True))
picture("air_sub_contact", 25, 25, round_sign((254 / 255, 111 / 255, 95 / 255), False))
picture("is_read_air", 12, 12, read_mark)
