#!/usr/bin/python3
"""Draws the Home and Mall tabs' pictures and writes the sandbox's activity list with Cairo:
the bundle's logo, "more" button and tile placeholders (resources/images/home, name@2x.png), and
the sandbox's menu, tile and activity pictures (sandbox/data/home/pictures) with its 25 activities
(sandbox/data/home/activities.json).  Run from anywhere:  /usr/bin/python3 scripts/make-home-samples.py
"""
import json
import math
import os

import cairo

from cairo_pictures import write_picture

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUNDLE = os.path.join(ROOT, "resources", "images", "home")
DATA = os.path.join(ROOT, "sandbox", "data", "home")
PICTURES = os.path.join(DATA, "pictures")
FONT = "Noto Sans CJK SC"

# Gradients (top, bottom) of the sample pictures, one per theme.
THEMES = [
    ((0.13, 0.55, 0.85), (0.45, 0.78, 0.95)),  # sky
    ((0.95, 0.55, 0.25), (0.98, 0.80, 0.45)),  # sunset
    ((0.20, 0.65, 0.45), (0.55, 0.85, 0.60)),  # hills
    ((0.55, 0.35, 0.75), (0.80, 0.60, 0.90)),  # evening
    ((0.85, 0.30, 0.35), (0.98, 0.60, 0.55)),  # festival
]


def gradient(cr, w, h, theme):
    top, bottom = THEMES[theme % len(THEMES)]
    fill = cairo.LinearGradient(0, 0, w, h)
    fill.add_color_stop_rgb(0, *top)
    fill.add_color_stop_rgb(1, *bottom)
    cr.set_source(fill)
    cr.paint()


def plane(cr, cx, cy, size, angle=-0.35, alpha=0.9):
    """A plane seen from above, nose towards `angle`."""
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(angle)
    cr.scale(size / 20, size / 20)
    cr.set_source_rgba(1, 1, 1, alpha)
    points = [(10, 0), (6, -1.4), (1, -1.4), (-4, -9), (-6.5, -9), (-3, -1.4), (-7, -1.4), (-9, -4.5),
              (-10.5, -4.5), (-9.5, 0), (-10.5, 4.5), (-9, 4.5), (-7, 1.4), (-3, 1.4), (-6.5, 9), (-4, 9),
              (1, 1.4), (6, 1.4)]
    cr.move_to(*points[0])
    for point in points[1:]:
        cr.line_to(*point)
    cr.close_path()
    cr.fill()
    cr.restore()


def hills(cr, w, h, alpha=0.35):
    cr.set_source_rgba(1, 1, 1, alpha)
    cr.move_to(0, h)
    cr.curve_to(w * 0.2, h * 0.55, w * 0.4, h * 0.6, w * 0.55, h * 0.8)
    cr.curve_to(w * 0.7, h * 0.5, w * 0.85, h * 0.55, w, h * 0.7)
    cr.line_to(w, h)
    cr.close_path()
    cr.fill()


def sun(cr, x, y, r, alpha=0.75):
    cr.set_source_rgba(1, 1, 1, alpha)
    cr.arc(x, y, r, 0, 2 * math.pi)
    cr.fill()


def text(cr, x, y, words, size, alpha=1.0, bold=True):
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(size)
    cr.set_source_rgba(1, 1, 1, alpha)
    cr.move_to(x, y)
    cr.show_text(words)


def scene(theme, words=None, plane_at=None):
    """A landscape picture drawer: gradient, sun, hills, an optional plane and headline."""
    def draw(cr, w, h):
        gradient(cr, w, h, theme)
        sun(cr, w * 0.82, h * 0.28, min(w, h) * 0.12)
        hills(cr, w, h)
        if plane_at:
            plane(cr, w * plane_at[0], h * plane_at[1], min(w, h) * 0.35)
        if words:
            text(cr, w * 0.06, h * 0.3, words, min(w, h) * 0.13)
    return draw


def write_sandbox_picture(name, width, height, draw):
    """A picture of `width` x `height` points drawn at twice that many pixels, written as name.png."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width * 2, height * 2)
    cr = cairo.Context(surface)
    cr.scale(2, 2)
    draw(cr, width, height)
    surface.write_to_png(os.path.join(PICTURES, name + ".png"))


# ---------------------------------------------------------------- bundle pictures

def logo(cr, w, h):
    cr.set_source_rgb(1, 1, 1)
    cr.arc(w / 2, h / 2, min(w, h) / 2 - 1, 0, 2 * math.pi)
    cr.set_line_width(2)
    cr.stroke()
    plane(cr, w / 2, h / 2, 18, angle=-0.6, alpha=1.0)


def more(cr, w, h):
    cr.set_source_rgb(170 / 255, 170 / 255, 170 / 255)
    for i in range(3):
        cr.arc(w / 2 - 7 + i * 7, h / 2, 1.8, 0, 2 * math.pi)
        cr.fill()


def tile_placeholder(theme):
    def draw(cr, w, h):
        gradient(cr, w, h, theme)
        cr.set_source_rgba(1, 1, 1, 0.25)
        cr.rectangle(0, 0, w, h)
        cr.fill()
        plane(cr, w / 2, h * 0.4, min(w, h) * 0.4, alpha=0.6)
    return draw


# Design sizes of the featured tiles: mall row (large, top right, bottom right), guarantee row
# (top left, large, bottom left).
MALL_TILES = [(170, 145), (156, 88), (156, 49)]
GUARANTEE_TILES = [(156, 88), (170, 145), (156, 49)]


def bundle_pictures():
    os.makedirs(BUNDLE, exist_ok=True)
    write_picture(BUNDLE, "home_head_icon", 33, 30, logo)
    write_picture(BUNDLE, "head_more", 35, 35, more)
    for i, (w, h) in enumerate(MALL_TILES + GUARANTEE_TILES):
        write_picture(BUNDLE, "homeIcon_%d" % (i + 1), w, h, tile_placeholder(i))


# ---------------------------------------------------------------- sandbox pictures and activities

ACTIVITIES = [
    ("机票特惠", "国内航线限时特价", None),
    ("春季踏青", "踏青出游意外保障", None),
    ("海岛度假", "阳光沙滩一站出行", None),
    ("古镇漫游", "江南水乡慢生活", None),
    ("亲子乐园", "全家同游更安心", None),
    ("冰雪之旅", "北国冰雪嘉年华", None),
    ("草原骑行", "辽阔草原纵情驰骋", None),
    ("美食寻味", "舌尖上的城市之旅", None),
    ("高原探秘", "雪域高原深度游", None),
    ("温泉养生", "冬日温泉暖身心", None),
    ("自驾西行", "自驾路上全程保障", None),
    ("樱花季", "赏樱正当时", None),
    ("星空露营", "城市之外看星河", None),
    ("峡谷漂流", "夏日清凉一夏", None),
    ("环湖骑行", "绿道骑行好时光", None),
    ("红色之旅", "重温历史足迹", None),
    ("邮轮假期", "海上移动的家", None),
    ("徒步登山", "登高望远保平安", None),
    ("研学旅行", "读万卷书行万里路", None),
    ("民俗节庆", "感受传统节日氛围", None),
    ("沙漠穿越", "驼铃声声大漠行", None),
    ("花海摄影", "镜头里的四季", None),
    ("避暑山庄", "清凉一夏好去处", None),
    ("老友同游", "银发出行更放心", None),
    ("年末狂欢", "跨年出游特惠季", None),
]
ACTIVITY_PICTURES = 5
# 2016-07-01 00:00 China Standard Time, in milliseconds since 1970.
FIRST_START = 1467302400000
DAY = 86400000


def activities():
    records = []
    for i, (name, desc, _) in enumerate(ACTIVITIES):
        number = i + 1
        start = FIRST_START + i * 14 * DAY
        records.append({
            "id": number,
            "activityName": name,
            "activityPicture": "home/activity-%d.png" % (i % ACTIVITY_PICTURES + 1),
            "activityDesc": desc,
            "createTime": str(start),
            "endTime": str(start + 90 * DAY),
            "url": "{base}/travonixweb/home/activity/%d.html" % number,
        })
    return records


def sandbox_data():
    os.makedirs(PICTURES, exist_ok=True)
    menu = ["境内游", "出境游", "机票查询", "热门保障", "家庭出行"]
    for i, words in enumerate(menu):
        write_sandbox_picture("menu-%d" % (i + 1), 375, 200, scene(i, words, (0.55, 0.5) if i == 2 else None))
    for i, (w, h) in enumerate(MALL_TILES):
        write_sandbox_picture("mall-%d" % (i + 1), w, h, scene(i + 1, None, (0.5, 0.4) if i == 0 else None))
    for i, (w, h) in enumerate(GUARANTEE_TILES):
        write_sandbox_picture("guarantee-%d" % (i + 1), w, h, scene(i + 3))
    for i in range(ACTIVITY_PICTURES):
        write_sandbox_picture("activity-%d" % (i + 1), 338, 139,
                              scene(i, ACTIVITIES[i][0], (0.6, 0.45) if i == 0 else None))
    with open(os.path.join(DATA, "activities.json"), "w", encoding="utf-8") as out:
        out.write("[\n")
        out.write(",\n".join("  " + json.dumps(record, ensure_ascii=False) for record in activities()))
        out.write("\n]\n")


if __name__ == "__main__":
    bundle_pictures()
    sandbox_data()
