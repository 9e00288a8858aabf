#!/usr/bin/python3
"""Draws the application frame's pictures at scale 2 into resources/images/app: the tab icons in
both states, the three guide pages, the result pictures, the share panel's platform icons, the
share button and the application icon that shares carry.

Needs pycairo (Debian package python3-cairo). Run from anywhere:  /usr/bin/python3 scripts/make-app-pictures.py
"""
import math
import os

import cairo

from cairo_pictures import write_picture

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "images", "app")
THEME = (50 / 255, 169 / 255, 225 / 255)
IDLE = (150 / 255, 150 / 255, 150 / 255)
WHITE = (1, 1, 1)
FONT = "Noto Sans CJK SC"


def picture(name, width, height, draw):
    write_picture(OUT, name, width, height, draw)


def rounded(cr, x, y, w, h, r):
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def text(cr, s, x, y, size, colour, bold=False, centre=True):
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(size)
    extents = cr.text_extents(s)
    cr.set_source_rgb(*colour)
    cr.move_to(x - (extents.x_advance / 2 if centre else 0), y)
    cr.show_text(s)


# ---------------------------------------------------------------- tab icons (25 x 25 points)

def home(cr, filled):
    cr.move_to(3, 12)
    cr.line_to(12.5, 3.5)
    cr.line_to(22, 12)
    cr.stroke()
    rounded(cr, 6, 10.5, 13, 11.5, 1.5)
    cr.fill() if filled else cr.stroke()
    if filled:
        cr.save()
        cr.set_source_rgb(*WHITE)
        rounded(cr, 10.5, 15, 4, 7, 1)
        cr.fill()
        cr.restore()
    else:
        rounded(cr, 10.5, 15, 4, 7, 1)
        cr.fill()


def shield(cr, filled):
    cr.move_to(12.5, 2.5)
    cr.line_to(21, 5.5)
    cr.curve_to(21, 14.5, 17.5, 20, 12.5, 22.5)
    cr.curve_to(7.5, 20, 4, 14.5, 4, 5.5)
    cr.close_path()
    cr.fill() if filled else cr.stroke()
    cr.save()
    if filled:
        cr.set_source_rgb(*WHITE)
    cr.move_to(8.5, 12.5)
    cr.line_to(11.5, 15.5)
    cr.line_to(16.5, 9.5)
    cr.stroke()
    cr.restore()


def bag(cr, filled):
    rounded(cr, 4, 8, 17, 14, 2)
    cr.fill() if filled else cr.stroke()
    cr.arc(12.5, 8, 4.5, math.pi, 2 * math.pi)
    cr.stroke()
    if filled:
        cr.save()
        cr.set_source_rgb(*WHITE)
        cr.arc(12.5, 13, 1.6, 0, 2 * math.pi)
        cr.fill()
        cr.restore()


def bubble(cr, filled):
    rounded(cr, 2.5, 4, 20, 13.5, 2.5)
    cr.fill() if filled else cr.stroke()
    cr.move_to(8, 17)
    cr.line_to(6.5, 22)
    cr.line_to(12.5, 17)
    cr.fill() if filled else cr.stroke()
    cr.save()
    if filled:
        cr.set_source_rgb(*WHITE)
    for x in (8, 12.5, 17):
        cr.arc(x, 10.75, 1.3, 0, 2 * math.pi)
        cr.fill()
    cr.restore()


def person(cr, filled):
    cr.arc(12.5, 8, 4.5, 0, 2 * math.pi)
    cr.fill() if filled else cr.stroke()
    cr.move_to(3.5, 22.5)
    cr.curve_to(4, 16, 8, 14, 12.5, 14)
    cr.curve_to(17, 14, 21, 16, 21.5, 22.5)
    cr.close_path() if filled else None
    cr.fill() if filled else cr.stroke()


def tab_icon(shape, colour, filled):
    def draw(cr, w, h):
        cr.set_source_rgb(*colour)
        cr.set_line_width(1.8)
        shape(cr, filled)
    return draw


# ---------------------------------------------------------------- guide pages (375 x 667 points)

def guide(index, top, bottom, title, subtitle, scene):
    def draw(cr, w, h):
        sky = cairo.LinearGradient(0, 0, 0, h)
        sky.add_color_stop_rgb(0, *top)
        sky.add_color_stop_rgb(1, *bottom)
        cr.set_source(sky)
        cr.paint()
        scene(cr, w, h)
        text(cr, title, w / 2, 140, 30, WHITE, bold=True)
        text(cr, subtitle, w / 2, 180, 16, (0.95, 0.97, 1))
        for i in range(3):
            cr.set_source_rgba(1, 1, 1, 0.9 if i == index else 0.0)
    return draw


def plane_scene(cr, w, h):
    cr.set_source_rgba(1, 1, 1, 0.25)
    for cx, cy, r in ((90, 300, 40), (130, 290, 50), (175, 305, 35), (260, 420, 30), (295, 410, 42), (330, 425, 28)):
        cr.arc(cx, cy, r, 0, 2 * math.pi)
        cr.fill()
    cr.set_source_rgb(*WHITE)
    cr.save()
    cr.translate(w / 2, 370)
    cr.rotate(-0.35)
    cr.move_to(-70, 0)
    cr.curve_to(-60, -12, 60, -12, 80, 0)
    cr.curve_to(60, 12, -60, 12, -70, 0)
    cr.fill()
    cr.move_to(-5, -4)
    cr.line_to(-30, -60)
    cr.line_to(-12, -60)
    cr.line_to(30, -4)
    cr.fill()
    cr.move_to(-5, 4)
    cr.line_to(-30, 60)
    cr.line_to(-12, 60)
    cr.line_to(30, 4)
    cr.fill()
    cr.move_to(-60, -2)
    cr.line_to(-72, -28)
    cr.line_to(-62, -28)
    cr.line_to(-45, -2)
    cr.fill()
    cr.restore()
    cr.set_source_rgba(1, 1, 1, 0.8)
    cr.set_line_width(3)
    cr.set_dash([10, 8])
    cr.move_to(40, 520)
    cr.curve_to(100, 470, 120, 440, 150, 420)
    cr.stroke()
    cr.set_dash([])


def shield_scene(cr, w, h):
    cr.save()
    cr.translate(w / 2 - 90, 250)
    cr.scale(7.2, 7.2)
    cr.set_source_rgba(1, 1, 1, 0.95)
    cr.move_to(12.5, 2.5)
    cr.line_to(21, 5.5)
    cr.curve_to(21, 14.5, 17.5, 20, 12.5, 22.5)
    cr.curve_to(7.5, 20, 4, 14.5, 4, 5.5)
    cr.close_path()
    cr.fill()
    cr.set_source_rgb(0.18, 0.72, 0.55)
    cr.set_line_width(1.8)
    cr.move_to(8.5, 12.5)
    cr.line_to(11.5, 15.5)
    cr.line_to(16.5, 9.5)
    cr.stroke()
    cr.restore()
    cr.set_source_rgba(1, 1, 1, 0.3)
    for i in range(12):
        a = i * math.pi / 6
        cr.arc(w / 2 + 150 * math.cos(a), 340 + 150 * math.sin(a), 5, 0, 2 * math.pi)
        cr.fill()


def globe_scene(cr, w, h):
    cx, cy, r = w / 2, 350, 100
    cr.set_source_rgba(1, 1, 1, 0.95)
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.fill()
    cr.set_source_rgb(0.98, 0.62, 0.25)
    cr.set_line_width(4)
    cr.arc(cx, cy, r - 2, 0, 2 * math.pi)
    cr.stroke()
    for k in (-0.5, 0, 0.5):
        cr.save()
        cr.translate(cx, cy)
        cr.scale(max(0.05, abs(k)) if k else 0.02, 1)
        cr.arc(0, 0, r - 2, 0, 2 * math.pi)
        cr.restore()
        cr.stroke()
    for dy in (-50, 0, 50):
        half = math.sqrt(max(0, (r - 2) ** 2 - dy ** 2))
        cr.move_to(cx - half, cy + dy)
        cr.line_to(cx + half, cy + dy)
        cr.stroke()
    cr.set_source_rgb(0.93, 0.3, 0.3)
    cr.arc(cx + 40, cy - 60, 14, 0, 2 * math.pi)
    cr.fill()
    cr.move_to(cx + 27, cy - 54)
    cr.line_to(cx + 40, cy - 30)
    cr.line_to(cx + 53, cy - 54)
    cr.fill()
    cr.set_source_rgb(*WHITE)
    cr.arc(cx + 40, cy - 60, 5, 0, 2 * math.pi)
    cr.fill()


# ---------------------------------------------------------------- result, share and icons

def result(ok):
    def draw(cr, w, h):
        cr.set_source_rgb(*((0.3, 0.75, 0.4) if ok else (0.93, 0.36, 0.33)))
        cr.arc(w / 2, h / 2, w / 2, 0, 2 * math.pi)
        cr.fill()
        cr.set_source_rgb(*WHITE)
        cr.set_line_width(3.2)
        if ok:
            cr.move_to(9, 17.5)
            cr.line_to(15, 23)
            cr.line_to(25.5, 11.5)
        else:
            cr.move_to(11, 11)
            cr.line_to(23, 23)
            cr.move_to(23, 11)
            cr.line_to(11, 23)
        cr.stroke()
    return draw


def disc(colour, glyph):
    def draw(cr, w, h):
        cr.set_source_rgb(*colour)
        cr.arc(w / 2, h / 2, w / 2 - 1, 0, 2 * math.pi)
        cr.fill()
        cr.set_source_rgb(*WHITE)
        glyph(cr, w, h)
    return draw


def qq_glyph(cr, w, h):
    text(cr, "QQ", w / 2, h / 2 + 7, 19, WHITE, bold=True)


def star_glyph(cr, w, h):
    cx, cy = w / 2, h / 2 + 1
    cr.move_to(cx, cy - 15)
    for i in range(1, 10):
        a = -math.pi / 2 + i * math.pi / 5
        radius = 15 if i % 2 == 0 else 6.5
        cr.line_to(cx + radius * math.cos(a), cy + radius * math.sin(a))
    cr.close_path()
    cr.fill()


def chat_glyph(cr, w, h):
    cr.save()
    cr.scale(1, 0.82)
    cr.arc(20, 25, 10.5, 0, 2 * math.pi)
    cr.restore()
    cr.fill()
    cr.move_to(13, 26)
    cr.line_to(11, 32)
    cr.line_to(18, 27)
    cr.fill()
    cr.set_source_rgb(0.18, 0.74, 0.3)
    cr.arc(16, 20, 1.6, 0, 2 * math.pi)
    cr.fill()
    cr.arc(24, 20, 1.6, 0, 2 * math.pi)
    cr.fill()
    cr.set_source_rgb(*WHITE)
    cr.save()
    cr.scale(1, 0.82)
    cr.arc(31, 35.5, 8.5, 0, 2 * math.pi)
    cr.restore()
    cr.fill()
    cr.move_to(35, 32)
    cr.line_to(38, 36.5)
    cr.line_to(32, 34)
    cr.fill()


def aperture_glyph(cr, w, h):
    cx, cy = w / 2, h / 2
    colours = [(0.95, 0.35, 0.3), (0.98, 0.7, 0.2), (0.35, 0.78, 0.35), (0.25, 0.6, 0.95), (0.6, 0.4, 0.9),
               (0.95, 0.45, 0.7)]
    for i, colour in enumerate(colours):
        a = i * math.pi / 3
        cr.set_source_rgb(*colour)
        cr.move_to(cx, cy)
        cr.arc(cx, cy, 15, a, a + math.pi / 3)
        cr.close_path()
        cr.fill()
    cr.set_source_rgb(*WHITE)
    cr.arc(cx, cy, 6, 0, 2 * math.pi)
    cr.fill()


def eye_glyph(cr, w, h):
    cr.save()
    cr.scale(1, 0.75)
    cr.arc(24, 36, 12.5, 0, 2 * math.pi)
    cr.restore()
    cr.fill()
    cr.set_source_rgb(0.2, 0.2, 0.2)
    cr.arc(22, 27, 5, 0, 2 * math.pi)
    cr.fill()
    cr.set_source_rgb(*WHITE)
    cr.arc(23.5, 25.5, 1.6, 0, 2 * math.pi)
    cr.fill()
    cr.set_source_rgb(1, 0.85, 0.3)
    cr.set_line_width(2.5)
    cr.arc(33, 16, 6, -math.pi / 2, 0.2)
    cr.stroke()
    cr.arc(33, 16, 11, -math.pi / 2, 0.2)
    cr.stroke()


def share_button(cr, w, h):
    cr.set_source_rgb(*WHITE)
    cr.set_line_width(1.8)
    points = ((15, 5), (5, 10), (15, 15))
    cr.move_to(*points[0])
    cr.line_to(*points[1])
    cr.line_to(*points[2])
    cr.stroke()
    for x, y in points:
        cr.arc(x, y, 2.6, 0, 2 * math.pi)
        cr.fill()


def app_icon(cr, w, h):
    rounded(cr, 0, 0, w, h, 13)
    sky = cairo.LinearGradient(0, 0, 0, h)
    sky.add_color_stop_rgb(0, 0.28, 0.75, 0.95)
    sky.add_color_stop_rgb(1, *THEME)
    cr.set_source(sky)
    cr.fill()
    cr.save()
    cr.translate(w / 2 - 22, h / 2 - 24)
    cr.scale(1.76, 1.76)
    cr.set_source_rgb(*WHITE)
    cr.move_to(12.5, 2.5)
    cr.line_to(21, 5.5)
    cr.curve_to(21, 14.5, 17.5, 20, 12.5, 22.5)
    cr.curve_to(7.5, 20, 4, 14.5, 4, 5.5)
    cr.close_path()
    cr.fill()
    cr.restore()
    text(cr, "T", w / 2, h / 2 + 8, 22, THEME, bold=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    tabs = (("tabbarHome", home), ("tabbarGuarantee", shield), ("tabbarShop", bag), ("tabbarmessage", bubble),
            ("tabbaruser", person))
    for name, shape in tabs:
        picture(name + "N", 25, 25, tab_icon(shape, IDLE, False))
        picture(name, 25, 25, tab_icon(shape, THEME, True))
    guides = (
        ((0.2, 0.6, 0.9), (0.55, 0.82, 0.97), "说走就走的旅行", "机票、保险一站搞定", plane_scene),
        ((0.13, 0.66, 0.55), (0.55, 0.87, 0.74), "出行保障更安心", "精选旅游保险，在线投保即时生效", shield_scene),
        ((0.96, 0.55, 0.25), (0.99, 0.8, 0.45), "畅游世界每一站", "积分兑换好礼，邀请好友同行", globe_scene),
    )
    for i, (top, bottom, title, subtitle, scene) in enumerate(guides):
        picture("travonix_guide%d" % (i + 1), 375, 667, guide(i, top, bottom, title, subtitle, scene))
    picture("userCenter_exchangeSuccess", 34, 34, result(True))
    picture("userCenter_exchangeFailed", 34, 34, result(False))
    picture("share_QQ", 50, 50, disc((0.12, 0.6, 0.92), qq_glyph))
    picture("share_Qzone", 50, 50, disc((0.98, 0.75, 0.15), star_glyph))
    picture("weChat_friend", 50, 50, disc((0.18, 0.74, 0.3), chat_glyph))
    picture("weChat_circleofFriends", 50, 50, disc((0.96, 0.96, 0.96), aperture_glyph))
    picture("share_sina", 50, 50, disc((0.9, 0.26, 0.25), eye_glyph))
    picture("guarantee_detail_share", 20, 20, share_button)
    picture("app_icon-3", 60, 60, app_icon)


if __name__ == "__main__":
    main()
