#!/usr/bin/python3
"""Draws the User centre's pictures (name@2x.png) into resources/images/usercenter with Cairo: the menu
and figure icons, the header's background, badge, avatar and bubbles, the about page's logo and the
disclosure picture.  Run from anywhere:  /usr/bin/python3 scripts/make-usercenter-pictures.py
"""
import math
import os

import cairo

from cairo_pictures import write_picture

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "images", "usercenter")
BLUE = (50 / 255, 169 / 255, 225 / 255)
RED = (254 / 255, 111 / 255, 95 / 255)
GOLD = (0.96, 0.71, 0.2)
DARK = (63 / 255, 63 / 255, 63 / 255)
FONT = "Noto Sans CJK SC"


def picture(name, width, height, draw):
    write_picture(OUT, name, width, height, draw)


def icon(colour, glyph):
    def draw(cr, w, h):
        cr.arc(w / 2, h / 2, w / 2 - 0.5, 0, 2 * math.pi)
        cr.set_source_rgb(*colour)
        cr.fill()
        cr.set_source_rgb(1, 1, 1)
        cr.set_line_width(1.3)
        glyph(cr, w, h)
    return draw


def wallet(cr, w, h):
    cr.rectangle(w * 0.22, h * 0.3, w * 0.56, h * 0.42)
    cr.stroke()


def coin(cr, w, h):
    cr.arc(w / 2, h / 2, w * 0.22, 0, 2 * math.pi)
    cr.stroke()


def star(cr, w, h):
    for i in range(5):
        a = -math.pi / 2 + i * 4 * math.pi / 5
        (cr.move_to if i == 0 else cr.line_to)(w / 2 + w * 0.28 * math.cos(a), h / 2 + h * 0.28 * math.sin(a))
    cr.close_path()
    cr.fill()


def person(cr, w, h):
    cr.arc(w / 2, h * 0.38, w * 0.13, 0, 2 * math.pi)
    cr.fill()
    cr.arc(w / 2, h * 0.86, w * 0.26, math.pi, 2 * math.pi)
    cr.fill()


def lines(cr, w, h):
    for y in (0.35, 0.5, 0.65):
        cr.move_to(w * 0.28, h * y)
        cr.line_to(w * 0.72, h * y)
    cr.stroke()


def heart(cr, w, h):
    cr.move_to(w / 2, h * 0.74)
    cr.curve_to(w * 0.1, h * 0.45, w * 0.3, h * 0.18, w / 2, h * 0.38)
    cr.curve_to(w * 0.7, h * 0.18, w * 0.9, h * 0.45, w / 2, h * 0.74)
    cr.fill()


def phone(cr, w, h):
    cr.rectangle(w * 0.36, h * 0.24, w * 0.28, h * 0.52)
    cr.stroke()


def link(cr, w, h):
    cr.arc(w * 0.4, h / 2, w * 0.14, 0, 2 * math.pi)
    cr.stroke()
    cr.arc(w * 0.6, h / 2, w * 0.14, 0, 2 * math.pi)
    cr.stroke()


def gear(cr, w, h):
    cr.arc(w / 2, h / 2, w * 0.24, 0, 2 * math.pi)
    cr.stroke()
    cr.arc(w / 2, h / 2, w * 0.08, 0, 2 * math.pi)
    cr.fill()


def down_arrow(cr, w, h):
    cr.set_source_rgb(0.6, 0.6, 0.6)
    cr.set_line_width(1.2)
    cr.move_to(1, 1)
    cr.line_to(w / 2, h - 1)
    cr.line_to(w - 1, 1)
    cr.stroke()


def header_background(cr, w, h):
    gradient = cairo.LinearGradient(0, 0, w, h)
    gradient.add_color_stop_rgb(0, 0.62, 0.84, 0.96)
    gradient.add_color_stop_rgb(1, 0.86, 0.94, 0.99)
    cr.set_source(gradient)
    cr.paint()
    cr.set_source_rgba(1, 1, 1, 0.5)
    for cx, cy, r in ((60, 150, 70), (320, 40, 55), (250, 170, 40)):
        cr.arc(cx, cy, r, 0, 2 * math.pi)
        cr.fill()


def bottom_background(cr, w, h):
    cr.set_source_rgb(238 / 255, 238 / 255, 238 / 255)
    cr.paint()


def badge(cr, w, h):
    r = h / 2
    cr.arc(r, r, r, math.pi / 2, 3 * math.pi / 2)
    cr.arc(w - r, r, r, 3 * math.pi / 2, math.pi / 2)
    cr.close_path()
    cr.set_source_rgba(1, 1, 1, 0.75)
    cr.fill()


def avatar(cr, w, h):
    cr.set_source_rgb(0.85, 0.9, 0.95)
    cr.paint()
    cr.set_source_rgb(*BLUE)
    person(cr, w, h)


def bubble(colour):
    def draw(cr, w, h):
        gradient = cairo.RadialGradient(w * 0.35, h * 0.35, 1, w / 2, h / 2, w / 2)
        gradient.add_color_stop_rgba(0, 1, 1, 1, 0.9)
        gradient.add_color_stop_rgba(1, *colour, 0.85)
        cr.arc(w / 2, h / 2, w / 2 - 0.5, 0, 2 * math.pi)
        cr.set_source(gradient)
        cr.fill()
    return draw


def logo(cr, w, h):
    cr.arc(w / 2, h / 2, min(w, h) / 2 - 2, 0, 2 * math.pi)
    cr.set_source_rgb(*BLUE)
    cr.fill()
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    cr.set_font_size(h * 0.42)
    cr.set_source_rgb(1, 1, 1)
    extents = cr.text_extents("T")
    cr.move_to((w - extents.width) / 2 - extents.x_bearing, (h - extents.height) / 2 - extents.y_bearing)
    cr.show_text("T")


def disclosure(cr, w, h):
    cr.set_source_rgb(1, 1, 1)
    cr.paint()
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    cr.set_font_size(18)
    cr.set_source_rgb(*DARK)
    cr.move_to(20, 36)
    cr.show_text("信息披露")
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(12)
    rows = ["公司名称：途安保险经纪有限公司", "经营范围：为投保人拟订投保方案、选择保险人、办理投保手续",
            "许可证号：000000000000", "注册资本：人民币5000万元", "客服电话：400-820-3366", "投诉渠道：service@travonix.test"]
    for i, row in enumerate(rows):
        cr.move_to(20, 72 + i * 34)
        cr.show_text(row)


def main():
    os.makedirs(OUT, exist_ok=True)
    icons = {
        "userCenter_ WalletsIcon": (BLUE, wallet), "userCenter_ BalancesIcon": (RED, coin),
        "userCenter_ SyceeIcon": (GOLD, coin), "userCenter_ integralIcon": (BLUE, star),
        "userCenter_personInfo": (BLUE, person), "userCenter_myOrder": (RED, lines),
        "userCenter_myCollection": (GOLD, heart), "userCenter_commonInfo": (BLUE, lines),
        "userCenter_phone": ((0.3, 0.7, 0.45), phone), "userCenter_otherAccount": (BLUE, link),
        "userCenter_mySetting": ((0.5, 0.5, 0.55), gear),
    }
    for name, (colour, glyph) in icons.items():
        picture(name, 18, 18, icon(colour, glyph))
    picture("userCenter_roteion", 12, 7, down_arrow)
    picture("usercenter_headerImg", 375, 178, header_background)
    picture("userCenter_buttomImg", 375, 440, bottom_background)
    picture("userCenter_happyIndex", 136, 28, badge)
    picture("userCenter_userHeadImg", 73, 73, avatar)
    colours = [(0.98, 0.6, 0.45), (0.45, 0.75, 0.98), (0.98, 0.45, 0.6), (0.55, 0.85, 0.55), (0.75, 0.55, 0.95),
               (0.98, 0.8, 0.35)]
    for i, colour in enumerate(colours):
        picture("userCenter_bubble%d" % (i + 1), 53, 53, bubble(colour))
    picture("company_logo", 80, 80, logo)
    picture("26164603062573la", 375, 292, disclosure)


if __name__ == "__main__":
    main()
