// Draws the sample card pictures of resources/cards/: an identity card, a passport and a Hong Kong
// and Macao travel permit lying on a desk as the back camera sees them (1280 x 720), each carrying
// its fields in a QR code, a slightly blurred identity card, and a desk with no card on it; and
// the scanning screen's back button picture (resources/air_back_book@2x.png).
// Built and run by scripts/make-card-samples.sh.
#define ZX_USE_UTF8
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The card lies inside the recognition region (225, 100) - (1024, 618) of the frame.
constexpr double kCardX = 240, kCardY = 112, kCardW = 770, kCardH = 490;

// What differs between the sample cards. The fields go into the QR code and the printed lines onto
// the card face; nothing ties the two together, so a changed name, date or number has to be
// changed in both.
struct Card {
    const char* file;
    int type;
    const char* title;
    double r, g, b; // card colour
    std::vector<std::pair<int, std::string>> fields;
    std::vector<std::string> printed; // lines printed on the card
};

// Draws one line with the top left corner of its layout at (x, y), in whatever source colour is
// current on cr, so callers set the colour first.
void text(cairo_t* cr, const std::string& line, double x, double y, double size, bool bold = false)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font =
        pango_font_description_from_string(bold ? "Noto Sans CJK SC Bold" : "Noto Sans CJK SC");
    // An absolute size is in device units times PANGO_SCALE, so the text keeps its pixel height
    // whatever the font resolution of the machine.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, line.c_str(), -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    // The layout took its own copy of the description, so both are released here independently.
    pango_font_description_free(font);
    g_object_unref(layout);
}

// Paints over the whole frame, so it has to come before anything that lies on the desk.
void desk(cairo_t* cr)
{
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, 0, kWidth, kHeight);
    cairo_pattern_add_color_stop_rgb(wood, 0, 0.55, 0.40, 0.27);
    cairo_pattern_add_color_stop_rgb(wood, 1, 0.43, 0.30, 0.20);
    cairo_set_source(cr, wood);
    cairo_paint(cr);
    cairo_pattern_destroy(wood);
    cairo_set_line_width(cr, 2);
    // Start and end are spaced a little differently, so the lines are not parallel: the first runs
    // from 30 to 25, the last (i = 13) from 680 to 688, still inside the 720 rows.
    for (int i = 0; i < 14; ++i) { // grain
        cairo_set_source_rgba(cr, 0.30, 0.20, 0.12, 0.25);
        cairo_move_to(cr, 0, 30 + i * 50);
        cairo_curve_to(cr, 400, 10 + i * 52, 800, 60 + i * 49, kWidth, 25 + i * 51);
        cairo_stroke(cr);
    }
}

// Draws the payload as a QR code with its top left corner at (x, y), at most `side` pixels wide.
void qr(cairo_t* cr, const std::string& payload, double x, double y, double side)
{
    auto writer =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setEncoding(ZXing::CharacterSet::UTF8).setMargin(2);
    // Asking for size 0 gives the smallest matrix, one cell per module with the margin included;
    // the scaling is done below.
    const ZXing::BitMatrix matrix = writer.encode(payload, 0, 0);
    // Rounding down keeps module edges on whole pixels, at the price of a smaller code: 45 modules
    // in a side of 220 get 4 pixels each, 180 in all. A side smaller than the matrix would give 0
    // and draw nothing.
    const double module = std::floor(side / matrix.width());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, x, y, module * matrix.width(), module * matrix.height());
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Gathers the dark modules into one path, which a single fill then paints.
    for (int row = 0; row < matrix.height(); ++row)
        for (int col = 0; col < matrix.width(); ++col)
            if (matrix.get(col, row))
                cairo_rectangle(cr, x + col * module, y + row * module, module, module);
    cairo_fill(cr);
}

// Draws from back to front: shadow, face, printed lines, portrait, then the code, each covering
// what lies below it.
void card(cairo_t* cr, const Card& c)
{
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35); // shadow
    cairo_rectangle(cr, kCardX + 8, kCardY + 10, kCardW, kCardH);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, kCardX, kCardY, kCardW, kCardH);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, c.title, kCardX + 30, kCardY + 20, 34, true);
    // Lines start at 202 and step by 48, so the fifth and last line of a card starts at 394. Lines
    // are not wrapped, and the code drawn later begins at x 760, y 362, so a long lower line would
    // run under it.
    double y = kCardY + 90;
    for (const auto& line : c.printed) {
        text(cr, line, kCardX + 30, y, 26);
        y += 48;
    }
    // Portrait box, top right.
    cairo_set_source_rgb(cr, 0.85, 0.87, 0.90);
    cairo_rectangle(cr, kCardX + kCardW - 210, kCardY + 30, 170, 200);
    cairo_fill(cr);
    // Head and shoulders, both centred on x 885, the middle of the box; the shoulders end at 342,
    // exactly on its lower edge.
    cairo_set_source_rgb(cr, 0.45, 0.47, 0.52);
    cairo_arc(cr, kCardX + kCardW - 125, kCardY + 100, 45, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, kCardX + kCardW - 185, kCardY + 160, 120, 70);
    cairo_fill(cr);

    // One "index=value" line per field after the heading and type lines. The index is written out,
    // so numbering may have gaps, as the passport's does from 9 to 12; a line break inside a value
    // would split its line.
    std::string payload = "TRAVONIX-CARD\ntype=" + std::to_string(c.type) + "\n";
    for (const auto& [index, value] : c.fields)
        payload += std::to_string(index) + "=" + value + "\n";
    qr(cr, payload, kCardX + kCardW - 250, kCardY + kCardH - 240, 220);
}

// A few passes of a box blur over the picture (a soft focus).
void blur(cairo_surface_t* surface, int radius, int passes)
{
    // Cairo has to finish its pending drawing before the pixels are touched directly, and be told
    // afterwards that they changed.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<unsigned char> copy(data, data + stride * kHeight);
    for (int pass = 0; pass < passes; ++pass)
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            // Each sweep reads from a snapshot, or it would average pixels it has already blurred.
            // A vertical sweep followed by a horizontal one gives the same box as a square window
            // with far fewer reads.
            copy.assign(data, data + stride * kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    for (int ch = 0; ch < 4; ++ch) {
                        // Divides by the pixels really inside the frame, so the borders do not
                        // darken: with radius 1, column 0 averages two pixels, not three.
                        int sum = 0, count = 0;
                        for (int k = -radius; k <= radius; ++k) {
                            const int xx = horizontal ? x + k : x, yy = horizontal ? y : y + k;
                            if (xx < 0 || yy < 0 || xx >= kWidth || yy >= kHeight)
                                continue;
                            // Rows are found by stride, which may be wider than the pixels need.
                            // All four bytes of a pixel are treated alike, so their order does not
                            // matter.
                            sum += copy[yy * stride + xx * 4 + ch];
                            ++count;
                        }
                        data[y * stride + x * 4 + ch] = static_cast<unsigned char>(sum / count);
                    }
        }
    cairo_surface_mark_dirty(surface);
}

// Makes one picture from desk to PNG file; without a card it draws other things in the card's
// place. Returns whether the file was written.
bool write(const std::string& dir, const Card* c, int blurRadius, const char* file)
{
    // This format takes four bytes a pixel, which blur() counts on.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    desk(cr);
    if (c) {
        card(cr, *c);
    } else { // a mug and a notebook, no card
        cairo_set_source_rgb(cr, 0.95, 0.95, 0.92);
        cairo_rectangle(cr, 300, 160, 420, 380);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.6, 0.7, 0.85);
        for (int i = 0; i < 9; ++i) {
            cairo_rectangle(cr, 330, 200 + i * 38, 360, 2);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0.75, 0.15, 0.12);
        cairo_arc(cr, 900, 420, 110, 0, 2 * M_PI);
        cairo_fill(cr);
        // The smaller dark disc leaves a rim 25 pixels wide.
        cairo_set_source_rgb(cr, 0.25, 0.12, 0.06);
        cairo_arc(cr, 900, 420, 85, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // Three passes of radius 1 spread a pixel over three pixels to each side, close to a Gaussian
    // blur.
    if (blurRadius > 0)
        blur(surface, blurRadius, 3);
    const std::string path = dir + "/" + file;
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

// The scanning screen's back button: a white chevron, 48 x 17 points at scale 2.
bool writeBackButton(const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 96, 34);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 22, 4);
    cairo_line_to(cr, 8, 17);
    cairo_line_to(cr, 22, 30);
    cairo_stroke(cr);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string dir = argc > 1 ? argv[1] : "resources/cards";
    // The identity card number agrees with its birth date: digits 7 to 14 read 19900307. Its
    // weighted sum is 174, which leaves 9 when divided by 11 and so asks for the check character
    // 3; changing any digit means working that out again.
    const std::vector<Card> cards{
        {"idcard.png",
         2,
         "居民身份证",
         0.80,
         0.90,
         0.96,
         {{1, "王晓明"},
          {2, "男"},
          {3, "汉"},
          {4, "1990-03-07"},
          {5, "北京市东城区景山前街4号"},
          {6, "110101199003071233"}},
         {"姓名  王晓明", "性别  男    民族  汉", "出生  1990年3月7日", "住址  北京市东城区景山前街4号",
          "公民身份号码  110101199003071233"}},
        {"passport.png",
         13,
         "中华人民共和国护照 PASSPORT",
         0.93,
         0.90,
         0.82,
         {{1, "P"},
          {2, "李婷"},
          {3, "LI, TING"},
          {4, "女"},
          {5, "1988-11-21"},
          {6, "2031-05-09"},
          {7, "CHN"},
          {8, "LI"},
          {9, "TING"},
          {12, "CHN"},
          {13, "E12345678"}},
         {"姓名  李婷  LI, TING", "性别  女", "出生日期  1988年11月21日", "有效期至  2031年5月9日",
          "护照号  E12345678"}},
        {"hkmacao.png",
         22,
         "往来港澳通行证",
         0.82,
         0.93,
         0.84,
         {{1, "C98765432"}, {2, "陈志强"}, {3, "CHEN, ZHIQIANG"}, {4, "男"}, {5, "1979-06-30"}, {6, "2029-08-15"}},
         {"姓名  陈志强  CHEN, ZHIQIANG", "性别  男", "出生日期  1979年6月30日", "有效期限  2029年8月15日",
          "证件号码  C98765432"}},
    };
    // A failed picture does not stop the others; it only turns the exit code to 1.
    bool ok = true;
    for (const auto& c : cards)
        ok &= write(dir, &c, 0, c.file);
    // Relies on the identity card being first in the list.
    ok &= write(dir, &cards[0], 1, "idcard-blurred.png"); // still readable, but soft
    ok &= write(dir, nullptr, 0, "nocard.png");
    // One level above the cards, so the default directory puts it in resources/.
    ok &= writeBackButton(dir + "/../air_back_book@2x.png");
    return ok ? 0 : 1;
}
