#!/usr/bin/python3
"""Draws the points, gold and team screens' pictures (name@2x.png) into resources/images/rewards and the
points shop's goods pictures into sandbox/data/pictures/rewards with Cairo.
Run from anywhere:  bash scripts/make-rewards-pictures.sh  (it also draws the recruiting QR pictures)
"""
import math
import os

import cairo

from cairo_pictures import write_picture

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "images", "rewards")
GOODS = os.path.join(ROOT, "sandbox", "data", "pictures", "rewards")
FONT = "Noto Sans CJK SC"
GOLD = (0.96, 0.71, 0.2)
DARK = (63 / 255, 63 / 255, 63 / 255)


def text(cr, x, y, size, words, colour, bold=False):
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(size)
    cr.set_source_rgb(*colour)
    cr.move_to(x, y)
    cr.show_text(words)


def close_button(cr, w, h):
    cr.arc(w / 2, h / 2, w / 2 - 1, 0, 2 * math.pi)
    cr.set_source_rgb(0.75, 0.75, 0.75)
    cr.fill()
    cr.set_source_rgb(1, 1, 1)
    cr.set_line_width(1.6)
    for a, b in (((0.32, 0.32), (0.68, 0.68)), ((0.68, 0.32), (0.32, 0.68))):
        cr.move_to(w * a[0], h * a[1])
        cr.line_to(w * b[0], h * b[1])
    cr.stroke()


def ingot(cr, cx, cy, size, alpha):
    cr.save()
    cr.translate(cx, cy)
    cr.scale(size, size)
    cr.move_to(-1, -0.2)
    cr.curve_to(-0.8, 0.6, 0.8, 0.6, 1, -0.2)
    cr.curve_to(0.6, 0.1, -0.6, 0.1, -1, -0.2)
    cr.set_source_rgba(1, 0.86, 0.4, alpha)
    cr.fill()
    cr.arc(0, -0.05, 0.42, math.pi, 2 * math.pi)
    cr.set_source_rgba(1, 0.93, 0.6, alpha)
    cr.fill()
    cr.restore()


def gold_background(cr, w, h):
    gradient = cairo.LinearGradient(0, 0, 0, h)
    gradient.add_color_stop_rgb(0, 0.13, 0.5, 0.78)
    gradient.add_color_stop_rgb(1, 0.2, 0.66, 0.88)
    cr.set_source(gradient)
    cr.paint()
    for cx, cy, size, alpha in ((60, 80, 26, 0.35), (320, 60, 34, 0.3), (300, 215, 22, 0.25), (45, 220, 18, 0.2)):
        ingot(cr, cx, cy, size, alpha)


def rule_picture(cr, w, h):
    cr.set_source_rgb(1, 1, 1)
    cr.rectangle(0, 0, w, h)
    cr.fill()
    cr.set_source_rgb(*GOLD)
    cr.rectangle(0, 0, w, 56)
    cr.fill()
    text(cr, 24, 36, 20, "金元宝提现规则", (1, 1, 1), bold=True)
    lines = [
        "1. 金元宝由您招募的团队成员投保产生，",
        "   每笔保单生效后计入冻结中金元宝。",
        "2. 冻结期满（保单生效30天）后，冻结中",
        "   金元宝转为剩余金元宝。",
        "3. 剩余金元宝达到2000个以上方可申请",
        "   提现，1个金元宝折合人民币1元。",
        "4. 提现申请将在5个工作日内审核并",
        "   转入您绑定的银行卡。",
        "5. 退保或退票时，相应金元宝将被扣回。",
        "6. 如有疑问，请联系客服。",
    ]
    for i, line in enumerate(lines):
        text(cr, 24, 96 + i * 34, 15, line, DARK)
    text(cr, 24, h - 30, 13, "最终解释权归Travonix所有", (0.47, 0.47, 0.47))


GOODS_COLOURS = [
    (0.35, 0.62, 0.86), (0.95, 0.55, 0.3), (0.4, 0.72, 0.45), (0.78, 0.45, 0.72),
    (0.3, 0.7, 0.72), (0.9, 0.4, 0.42), (0.55, 0.55, 0.82),
]


def goods_picture(index, colour):
    size = 200
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    cr = cairo.Context(surface)
    gradient = cairo.LinearGradient(0, 0, size, size)
    gradient.add_color_stop_rgb(0, *[min(1, c + 0.25) for c in colour])
    gradient.add_color_stop_rgb(1, *colour)
    cr.set_source(gradient)
    cr.paint()
    cr.set_source_rgba(1, 1, 1, 0.9)
    cr.rectangle(50, 70, 100, 80)
    cr.fill()
    cr.set_source_rgb(*colour)
    cr.rectangle(92, 70, 16, 80)
    cr.fill()
    cr.rectangle(50, 100, 100, 14)
    cr.fill()
    cr.set_source_rgba(1, 1, 1, 0.9)
    cr.set_line_width(8)
    cr.arc(82, 60, 18, math.pi * 0.2, math.pi * 1.1)
    cr.stroke()
    cr.arc(118, 60, 18, math.pi * 1.9, math.pi * 0.8 + 2 * math.pi)
    cr.stroke()
    surface.write_to_png(os.path.join(GOODS, "goods-%d.png" % (index + 1)))


def main():
    os.makedirs(OUT, exist_ok=True)
    os.makedirs(GOODS, exist_ok=True)
    write_picture(OUT, "IntegralRule_delete", 20, 20, close_button)
    write_picture(OUT, "usercenter_goldBg", 375, 265, gold_background)
    write_picture(OUT, "userCenter_ruleImg", 351, 548, rule_picture)
    for i, colour in enumerate(GOODS_COLOURS):
        goods_picture(i, colour)


if __name__ == "__main__":
    main()
