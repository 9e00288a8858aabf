#!/usr/bin/env python3
"""Writes the sandbox's catalogue sample data: products with plans, age rules and fee tiers,
special themes with their pages, seeded people and favorites, and the product and theme pictures.

Standard library only. Run from the repository root:  python3 scripts/make-catalogue-samples.py
"""
import json
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "sandbox", "data", "catalogue")
PICTURES = os.path.join(ROOT, "sandbox", "data", "pictures", "catalogue")
PAGES = os.path.join(ROOT, "sandbox", "data", "web", "catalogue", "themes")
WIDTH, HEIGHT = 240, 160


# ---------------------------------------------------------------- pictures

def png_bytes(pixels, width, height):
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter
        raw.extend(pixels[y * width * 3:(y + 1) * width * 3])

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def inside(shape, x, y):
    cx, cy = WIDTH / 2, HEIGHT / 2
    dx, dy = x - cx, y - cy
    if shape == "circle":
        return dx * dx + dy * dy <= 50 * 50
    if shape == "square":
        return abs(dx) <= 45 and abs(dy) <= 45
    if shape == "diamond":
        return abs(dx) + abs(dy) <= 58
    if shape == "triangle":
        return -45 <= dy <= 45 and abs(dx) <= (dy + 45) * 0.6
    if shape == "ring":
        r = math.hypot(dx, dy)
        return 32 <= r <= 52
    if shape == "cross":
        return (abs(dx) <= 14 and abs(dy) <= 50) or (abs(dy) <= 14 and abs(dx) <= 50)
    return False


def picture(background, shape, accent):
    pixels = bytearray()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if inside(shape, x, y):
                colour = accent
            elif y >= HEIGHT - 18:
                colour = tuple(max(0, c - 40) for c in background)  # darker band at the bottom
            else:
                colour = background
            pixels.extend(colour)
    return png_bytes(pixels, WIDTH, HEIGHT)


COLOURS = [(50, 169, 225), (233, 104, 75), (96, 186, 117), (245, 180, 60), (140, 110, 210),
           (44, 120, 160), (210, 80, 140), (70, 160, 150)]
SHAPES = ["circle", "square", "diamond", "triangle", "ring", "cross"]
ACCENTS = [(255, 255, 255), (255, 240, 200), (30, 40, 60)]


# ---------------------------------------------------------------- products

COMPANIES = [
    ("11", "华泰安心保险"), ("12", "平和人寿保险"), ("13", "远航财产保险"), ("14", "长城国民保险"),
]

# (name, type "个险"/"团险", category, subtype codes, base daily fee, feature)
PRODUCTS = [
    ("畅游中国旅行意外险", "个险", "旅游意外", "9", 3.0, "国内旅游意外伤害，最高保额50万"),
    ("周末出游短期意外险", "个险", "旅游意外", "1", 1.5, "一至三天短途出游的贴心保障"),
    ("自驾游综合保障计划", "个险", "旅游意外", "9", 4.0, "自驾车意外与道路救援一站式保障"),
    ("亲子游家庭意外险", "个险", "旅游意外", "9", 5.0, "一张保单保全家，儿童同享保障"),
    ("老年人旅行意外险", "个险", "旅游意外", "1", 4.5, "承保至80周岁，含突发急性病"),
    ("学生研学旅行保障", "个险", "旅游意外", "9", 2.0, "研学、夏令营专属意外保障"),
    ("环球旅行境外医疗险", "个险", "境外旅行", "9,21", 12.0, "境外医疗费用直付，全球一百八十多个国家和地区二十四小时中文紧急救援，含医疗转运与遗体送返，出境游首选"),
    ("申根签证旅行险", "个险", "境外旅行", "9,21", 10.0, "满足申根签证要求，保额3万欧元"),
    ("东南亚海岛度假险", "个险", "境外旅行", "9,21", 8.0, "潜水、浮潜等水上活动可保"),
    ("港澳台旅行保障", "个险", "境外旅行", "21", 6.0, "港澳台短期行程全面保障"),
    ("留学生境外保障计划", "个险", "境外旅行", "21", 15.0, "长期留学医疗与意外保障"),
    ("航空意外险", "个险", "航空意外", "15", 20.0, "单次航程意外身故最高300万，航班延误、行李延误与证件遗失一并保障，购票后随时投保，起飞前均可生效"),
    ("航班延误保障", "个险", "航空意外", "15", 15.0, "延误两小时以上即赔付"),
    ("往返机票综合险", "个险", "航空意外", "15", 25.0, "往返航程意外与行李延误"),
    ("户外登山意外险", "个险", "户外运动", "1", 6.0, "登山、徒步等户外运动专属"),
    ("滑雪运动保障", "个险", "户外运动", "1", 7.0, "滑雪意外伤害与装备损失"),
    ("骑行运动意外险", "个险", "户外运动", "1", 3.5, "骑行途中意外医疗保障，含第三者责任与自行车盗抢损失，长途骑行与山地越野同样适用"),
    ("马拉松赛事保障", "个险", "户外运动", "1", 9.0, "赛事期间猝死与意外保障"),
    ("出行期间家财险", "个险", "家庭财产", "4,14", 2.5, "出游期间房屋与室内财产保障"),
    ("旅途行李财产险", "个险", "家庭财产", "4", 2.0, "行李丢失与损坏补偿"),
    ("境外道路救援服务", "个险", "救援服务", "9,21", 5.0, "境外紧急救援与医疗转运"),
    ("国内紧急救援服务", "个险", "救援服务", "9", 3.0, "全国24小时紧急救援热线"),
    ("旅行团团体意外险", "团险", "团体出游", "9", 2.5, "旅行社组团出游团体保障"),
    ("企业团建出游险", "团险", "团体出游", "9", 2.8, "企业团建活动全程保障"),
    ("学校春秋游团体险", "团险", "团体出游", "9", 1.8, "学生集体出游专属团险"),
    ("出境旅行团体险", "团险", "团体出游", "9,21", 9.0, "出境团队游团体医疗与意外"),
    ("导游领队职业险", "团险", "团体出游", "1", 3.0, "导游领队带团期间职业保障"),
    ("商务差旅团体险", "团险", "商务差旅", "1", 4.0, "员工差旅期间意外与医疗"),
    ("会展活动团体险", "团险", "商务差旅", "1", 3.2, "大型会展活动参会人员保障"),
    ("团体航空意外险", "团险", "航空意外", "15", 18.0, "团体包机与团队航程保障"),
    ("户外拓展团体险", "团险", "户外运动", "1", 4.2, "拓展训练、徒步团队保障"),
    ("团体救援服务计划", "团险", "救援服务", "9", 2.2, "团队出行紧急救援与转运"),
    ("房车营地团体险", "团险", "户外运动", "4,14", 3.6, "营地活动与营地财产保障"),
]

# Children from 30 days, adults, and seniors up to 80. "periodType" "0": the tier fee is the premium of
# the whole period; any other value: the tier fee is a daily rate that the order form multiplies by days.
AGE_RULES = [
    {"minAge": "30", "minAgeUnitd": "d", "minAgeIncluded": "1", "maxAge": "17", "maxAgeUnit": "y",
     "maxAgeIncluded": "1", "ratio": "0.8", "purchaseAmount": "1"},
    {"minAge": "18", "minAgeUnitd": "y", "minAgeIncluded": "1", "maxAge": "65", "maxAgeUnit": "y",
     "maxAgeIncluded": "1", "ratio": "1", "purchaseAmount": "3"},
    {"minAge": "65", "minAgeUnitd": "y", "minAgeIncluded": "0", "maxAge": "80", "maxAgeUnit": "y",
     "maxAgeIncluded": "1", "ratio": "1.5", "purchaseAmount": "1"},
]


def age_rules(per_day):
    return [dict(rule, periodType="1" if per_day else "0") for rule in AGE_RULES]

DAY_RANGES = [(1, 3), (4, 7), (8, 15), (16, 30), (31, 90), (91, 180)]


def tiers(product_no, plan_no, base, flight, per_day):
    if flight:  # a flight product is priced per trip
        return [{"id": product_no * 1000 + plan_no * 10 + 1, "productplan": str(plan_no), "insurancemindays": 1,
                 "insurancemaxdays": "1", "insurancefee": round(base, 2), "feetype": 2}]
    result = []
    for index, (low, high) in enumerate(DAY_RANGES):
        # a daily rate, or the premium of a cover up to the tier's last day; longer covers cost less a day
        fee = round(base * (1 if per_day else high) * (1.0 - 0.06 * index), 2)
        result.append({"id": product_no * 1000 + plan_no * 10 + index + 1, "productplan": str(plan_no),
                       # both forms of a number occur in replies
                       "insurancemindays": low if index % 2 == 0 else str(low),
                       "insurancemaxdays": high, "insurancefee": fee if index % 2 == 0 else str(fee),
                       "feetype": 1})
    return result


def html(title, paragraphs):
    body = "".join("<p>%s</p>" % p for p in paragraphs)
    return ("<html><head><meta charset=\"utf-8\"><title>%s</title></head><body><h3>%s</h3>%s</body></html>"
            % (title, title, body))


def plans_for(product_no, name, base, flight, with_medical):
    plans = []
    plan_names = ["基础计划", "标准计划", "尊享计划"][: 1 + product_no % 3]
    for index, plan_name in enumerate(plan_names):
        plan_no = product_no * 10 + index + 1
        per_day = not flight and product_no % 6 == 0  # a few products are priced by the day
        rules = age_rules(per_day)
        rules = rules if product_no % 4 else rules[1]  # a single object now and then
        factor = 1 + 0.6 * index
        plan = {
            "id": plan_no,
            "productid": str(product_no),
            "plantype": "0",
            "planname": plan_name,
            "rationtype": "1",
            "sort": len(plan_names) - index,  # reply order is kept even though sort disagrees
            "declaration": "",
            "productplan": html(name + " · " + plan_name,
                                ["意外身故、伤残保额：%d万元" % (10 * (index + 1) * (3 if flight else 1)),
                                 "意外医疗费用：%d万元" % (2 * (index + 1)),
                                 "紧急救援：%s" % ("包含" if index else "不含")]),
            "purchasetype": "1" if product_no % 2 else "0",
            "srartdateisoptional": "0" if flight else "1",
            "agerange": json.dumps(rules, ensure_ascii=False),
            "timecosts": tiers(product_no, plan_no, base * factor, flight, per_day),
        }
        plans.append(plan)
        if with_medical:  # the same plan with social medical insurance, a little cheaper
            twin = dict(plan)
            twin["id"] = plan_no + 500
            twin["plantype"] = "1"
            twin["planname"] = plan_name + "（有医保）"
            twin["timecosts"] = tiers(product_no, plan_no + 500, base * factor * 0.85, flight, per_day)
            plans.append(twin)
    return plans


def product(number, entry):
    name, type_name, category, subtype, base, feature = entry
    company_id, company = COMPANIES[number % len(COMPANIES)]
    flight = "15" in subtype.split(",")
    with_medical = number % 5 == 0
    plans = plans_for(number, name, base, flight, with_medical)
    first_fee = plans[0]["timecosts"][0]["insurancefee"]
    sales = 120 + (number * 7919) % 4800
    return {
        "id": number,
        "count": "1",
        "productimage": "catalogue/product-%02d.png" % number,
        "agrtcode": "AG%04d" % number,
        "producttypename": type_name,
        "producttypeid": "1" if type_name == "团险" else "2",
        "categoryname": category,
        "icompanyid": company_id,
        "icompanyname": company,
        "productname": name,
        "productsales": sales,
        "virtualsales": sales,
        "price": "%.2f" % float(first_fee),
        "productspecialty": feature,
        "description": "%s由%s承保，%s。" % (name, company, feature),
        "productclause": html(name + "条款",
                              ["第一条 本保险合同由保险条款、投保单、保险单以及批注组成。",
                               "第二条 被保险人在保险期间内遭受意外伤害，保险人依照约定给付保险金。",
                               "第三条 因被保险人故意行为、酒后驾驶等原因造成的伤害，保险人不承担给付责任。"]),
        "notice": html("投保须知",
                       ["1. 本产品由%s承保，投保人须如实告知被保险人情况。" % company,
                        "2. 被保险人年龄以投保时的周岁计算。",
                        "3. 保单生效后如需变更，请在起保日前提交申请。"]),
        "productsubtypeid": subtype,
        "isbinding": "0",
        "rebateratio": "0.05",
        "distributionintegral": str(10 + number),
        "isnotoutorder": "0",
        "isshelves": "1",
        "orderBY": str(100 - number),
        "havaplantype": "1" if with_medical else "0",
        "ispurchasable": "0" if number == 21 else "1",
        "reserved1": "",
        "reserved2": "https://m.travonix.example/share/product-%02d.html" % number,
        "reserved3": html("投保声明",
                          ["本人已详细阅读并理解保险条款及投保须知的全部内容，特别是责任免除部分。",
                           "本人确认所填信息真实、准确、完整。"]),
        "productplans": plans,
    }


# ---------------------------------------------------------------- themes and people

THEMES = [
    ("春节出游保障专题", "阖家团圆，出游无忧：春节精选旅行保险", [1, 4, 7]),
    ("暑期研学专题", "为孩子的研学之旅加一份安心", [6, 25, 4]),
    ("冬季冰雪运动专题", "滑雪、登山，冬季运动保障一站配齐", [16, 15, 31]),
    ("出境游必备专题", "签证、医疗、救援，出境前必看", [8, 7, 9, 21]),
    ("商务差旅专题", "差旅出行的企业保障方案", [28, 29, 12]),
    ("航空出行专题", "航班延误、航空意外，一次看懂", [12, 13, 14]),
]


def theme(number, entry):
    title, description, product_ids = entry
    return {
        "id": number,
        "releasetime": "2016-0%d-1%d 10:00:00" % (1 + number % 9, number % 10),
        "title": title,
        "image": "catalogue/theme-%02d.png" % number,
        "page": "catalogue/themes/theme-%02d.html" % number,
        "description": description,
        "isreleased": 1,
        "reserved1": "https://m.travonix.example/share/theme-%02d.html" % number,
        "productIds": product_ids,
    }


def theme_page(entry, products):
    title, description, product_ids = entry
    items = "".join(
        "<li><a href=\"javascript:AndroidView.FromJs('product','%d','')\">%s</a> · %s</li>"
        % (pid, products[pid - 1]["productname"], products[pid - 1]["productspecialty"]) for pid in product_ids)
    return ("<html><head><meta charset=\"utf-8\"><title>%s</title></head><body><h2>%s</h2><p>%s</p>"
            "<ul>%s</ul><p><a href=\"javascript:AndroidView.backToAPP()\">返回</a></p></body></html>"
            % (title, title, description, items))


PEOPLE = {
    # Seeded per user id; everything the session changes is kept in memory only.
    "holders": {
        "1": {"policyholder": "张伟", "credentialstype": "01", "credentialsno": "110101199003071233",
              "birthdate": "1990-03-07", "policyholderphone": "13800138000", "customtype": "1",
              "email": "zhangwei@example.com"},
        "2": {"policyholder": "李娜", "credentialstype": "01", "credentialsno": "31010119851120332X",
              "birthdate": "1985-11-20", "policyholderphone": "13900139000", "customtype": "1",
              "email": "lina@example.com"},
    },
    "insured": {
        "1": [
            {"id": 301, "docType": "01", "docNo": "110101199003071233", "name": "张伟", "phoneNo": "13800138000",
             "birthDate": "1990-03-07", "passportcode": ""},
            {"id": 302, "docType": "01", "docNo": "110101201205061228", "name": "张小雨", "phoneNo": "",
             "birthDate": "2012-05-06", "passportcode": ""},
            {"id": 303, "docType": "03", "docNo": "E12345678", "name": "王芳", "phoneNo": "13700137000",
             "birthDate": "1962-08-15", "passportcode": "WANG FANG"},
        ],
        "2": [
            {"id": 311, "docType": "01", "docNo": "31010119851120332X", "name": "李娜", "phoneNo": "13900139000",
             "birthDate": "1985-11-20", "passportcode": ""},
        ],
    },
    "favorites": {
        "1": [1, 7, 12, 2, 4, 8, 9, 10, 11, 13, 14, 16, 17, 19, 21],
        "2": [23, 26],
    },
}


def main():
    os.makedirs(DATA, exist_ok=True)
    os.makedirs(PAGES, exist_ok=True)
    os.makedirs(PICTURES, exist_ok=True)
    products = [product(i + 1, entry) for i, entry in enumerate(PRODUCTS)]
    themes = [theme(i + 1, entry) for i, entry in enumerate(THEMES)]
    with open(os.path.join(DATA, "products.json"), "w", encoding="utf-8") as out:
        json.dump(products, out, ensure_ascii=False, indent=1)
        out.write("\n")
    with open(os.path.join(DATA, "themes.json"), "w", encoding="utf-8") as out:
        json.dump(themes, out, ensure_ascii=False, indent=1)
        out.write("\n")
    with open(os.path.join(DATA, "people.json"), "w", encoding="utf-8") as out:
        json.dump(PEOPLE, out, ensure_ascii=False, indent=1)
        out.write("\n")
    for i, entry in enumerate(THEMES):
        with open(os.path.join(PAGES, os.path.basename(themes[i]["page"])), "w", encoding="utf-8") as out:
            out.write(theme_page(entry, products) + "\n")
    for i in range(len(products)):
        number = i + 1
        with open(os.path.join(PICTURES, "product-%02d.png" % number), "wb") as out:
            out.write(picture(COLOURS[i % len(COLOURS)], SHAPES[i % len(SHAPES)], ACCENTS[i % len(ACCENTS)]))
    for i in range(len(themes)):
        with open(os.path.join(PICTURES, "theme-%02d.png" % (i + 1)), "wb") as out:
            out.write(picture(COLOURS[(i * 3 + 1) % len(COLOURS)], SHAPES[(i + 2) % len(SHAPES)], ACCENTS[0]))


if __name__ == "__main__":
    main()
