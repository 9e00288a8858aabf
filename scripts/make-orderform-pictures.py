#!/usr/bin/python3
"""Draws the order form's sub-form pictures at scale 2 into resources/images/orderform: the insured
person chooser's add, tick, edit and delete icons, the scan button, the one-time scan hint, the
value-added service link, the branches' contact list under the customer notice and the address
clear button.

Needs pycairo (Debian package python3-cairo). Run from anywhere:  /usr/bin/python3 scripts/make-orderform-pictures.py
"""
import math
import os

import cairo

from cairo_pictures import write_picture

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "images", "orderform")
THEME = (50 / 255, 169 / 255, 225 / 255)
GREY = (174 / 255, 174 / 255, 174 / 255)
BODY = (63 / 255, 63 / 255, 63 / 255)
WHITE = (1, 1, 1)
FONT = "Noto Sans CJK SC"


def picture(name, width, height, draw):
    write_picture(OUT, name, width, height, draw)


def text(cr, s, x, y, size, colour, centre=False, bold=False):
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(size)
    extents = cr.text_extents(s)
    cr.set_source_rgb(*colour)
    cr.move_to(x - (extents.x_advance / 2 if centre else 0), y)
    cr.show_text(s)


def add(cr, w, h):
    cr.set_source_rgb(*WHITE)
    cr.set_line_width(1.8)
    cr.arc(w / 2, h / 2, 9, 0, 2 * math.pi)
    cr.stroke()
    cr.move_to(w / 2 - 4.5, h / 2)
    cr.line_to(w / 2 + 4.5, h / 2)
    cr.move_to(w / 2, h / 2 - 4.5)
    cr.line_to(w / 2, h / 2 + 4.5)
    cr.stroke()


def scan(cr, w, h):
    cr.set_source_rgb(*WHITE)
    cr.set_line_width(1.8)
    for (x, y, dx, dy) in ((3, 3, 1, 1), (w - 3, 3, -1, 1), (3, h - 3, 1, -1), (w - 3, h - 3, -1, -1)):
        cr.move_to(x + 5 * dx, y)
        cr.line_to(x, y)
        cr.line_to(x, y + 5 * dy)
    cr.stroke()
    cr.move_to(5, h / 2)
    cr.line_to(w - 5, h / 2)
    cr.stroke()


def tick(selected):
    def draw(cr, w, h):
        cr.set_line_width(1.5)
        cr.arc(w / 2, h / 2, 8, 0, 2 * math.pi)
        if selected:
            cr.set_source_rgb(*THEME)
            cr.fill()
            cr.set_source_rgb(*WHITE)
            cr.move_to(w / 2 - 4, h / 2)
            cr.line_to(w / 2 - 1, h / 2 + 3)
            cr.line_to(w / 2 + 4.5, h / 2 - 3)
            cr.stroke()
        else:
            cr.set_source_rgb(*GREY)
            cr.stroke()
    return draw


def delete(cr, w, h):
    cr.set_source_rgb(*GREY)
    cr.set_line_width(1.5)
    cr.move_to(5, 7)
    cr.line_to(w - 5, 7)
    cr.move_to(10, 7)
    cr.line_to(10, 4.5)
    cr.line_to(w - 10, 4.5)
    cr.line_to(w - 10, 7)
    cr.stroke()
    cr.move_to(7, 7)
    cr.line_to(8.5, h - 4)
    cr.line_to(w - 8.5, h - 4)
    cr.line_to(w - 7, 7)
    cr.stroke()
    for x in (11, w / 2, w - 11):
        cr.move_to(x, 10.5)
        cr.line_to(x, h - 7.5)
    cr.stroke()


def edit(cr, w, h):
    cr.set_source_rgb(*GREY)
    cr.set_line_width(1.5)
    cr.move_to(6, h - 6)
    cr.line_to(7, h - 10)
    cr.line_to(w - 9, 5)
    cr.line_to(w - 5, 9)
    cr.line_to(10, h - 5)
    cr.close_path()
    cr.stroke()
    cr.move_to(5, h - 3)
    cr.line_to(w - 5, h - 3)
    cr.stroke()


def hint(cr, w, h):
    cr.set_source_rgba(0, 0, 0, 0.7)
    cr.paint()
    cr.set_source_rgb(*WHITE)
    cr.set_line_width(2)
    cr.set_dash([5, 4])
    cr.move_to(w - 60, 120)
    cr.curve_to(w - 40, 80, w - 30, 40, w - 24, 14)
    cr.stroke()
    cr.set_dash([])
    cr.move_to(w - 31, 24)
    cr.line_to(w - 24, 12)
    cr.line_to(w - 17, 24)
    cr.stroke()
    text(cr, "点击右上角的扫描按钮", w / 2, 170, 18, WHITE, centre=True)
    text(cr, "对准证件即可自动填写姓名和证件号码", w / 2, 200, 15, WHITE, centre=True)
    cr.set_source_rgb(*WHITE)
    cr.rectangle(w / 2 - 60, 250, 120, 40)
    cr.stroke()
    text(cr, "我知道了", w / 2, 276, 16, WHITE, centre=True)



def service_link_right(cr, w, h):
    cr.select_font_face(FONT)
    cr.set_font_size(11)
    width = cr.text_extents("查看增值服务 >").x_advance
    text(cr, "查看增值服务 >", w - width, 10.5, 11, THEME)


BRANCHES = [
    ("上海总部", "上海市浦东新区世纪大道100号36层", "021-60000000"),
    ("北京分公司", "北京市朝阳区建国路88号12层", "010-60000001"),
    ("广州分公司", "广州市天河区珠江新城花城大道68号", "020-60000002"),
    ("深圳分公司", "深圳市福田区益田路6001号18层", "0755-6000003"),
    ("成都分公司", "成都市锦江区红星路三段1号", "028-60000004"),
    ("杭州分公司", "杭州市西湖区文三路90号8层", "0571-6000005"),
    ("南京分公司", "南京市鼓楼区中山北路2号10层", "025-60000006"),
    ("武汉分公司", "武汉市江汉区建设大道568号", "027-60000007"),
    ("西安分公司", "西安市雁塔区高新路52号", "029-60000008"),
    ("厦门分公司", "厦门市思明区鹭江道8号", "0592-6000009"),
    ("青岛分公司", "青岛市市南区香港中路61号", "0532-6000010"),
    ("昆明分公司", "昆明市五华区东风西路11号", "0871-6000011"),
]


def contacts(cr, w, h):
    cr.set_source_rgb(*WHITE)
    cr.paint()
    cr.set_source_rgb(*THEME)
    cr.rectangle(0, 0, w, 40)
    cr.fill()
    text(cr, "各分支机构联系方式", w / 2, 26, 16, WHITE, centre=True, bold=True)
    row = (h - 50) / len(BRANCHES)
    for i, (name, address, phone) in enumerate(BRANCHES):
        top = 45 + i * row
        if i % 2:
            cr.set_source_rgb(0.96, 0.97, 0.98)
            cr.rectangle(0, top, w, row)
            cr.fill()
        text(cr, name, 10, top + 24, 14, BODY, bold=True)
        text(cr, "地址：" + address, 10, top + 42, 11, BODY)
        text(cr, "电话：" + phone, 10, top + 56, 11, THEME)


def clear_button(cr, w, h):
    cr.set_source_rgb(*GREY)
    cr.arc(w / 2, h / 2, w / 2, 0, 2 * math.pi)
    cr.fill()
    cr.set_source_rgb(*WHITE)
    cr.set_line_width(1.3)
    cr.move_to(w / 2 - 3, h / 2 - 3)
    cr.line_to(w / 2 + 3, h / 2 + 3)
    cr.move_to(w / 2 + 3, h / 2 - 3)
    cr.line_to(w / 2 - 3, h / 2 + 3)
    cr.stroke()


def main():
    os.makedirs(OUT, exist_ok=True)
    picture("guarantee_addInsurance", 24, 24, add)
    picture("guarantee_addInsurance_scan", 22, 22, scan)
    picture("guarantee_addInsurance_select", 20, 20, tick(True))
    picture("guarantee_addInsurance_unselect", 20, 20, tick(False))
    picture("guarantee_addInsurance_del", 25, 25, delete)
    picture("guarantee_addInsurance_edit", 25, 25, edit)
    picture("saomiaotishi", 375, 603, hint)
    picture("checkGuaPro", 80, 13, service_link_right)
    picture("iv_contact", 355, 760, contacts)
    picture("userCenter_deleteBtn", 15, 15, clear_button)


if __name__ == "__main__":
    main()
