// Draws the recruiting picture of each guide of the sandbox (data/rewards/team.json) as the PNG that
// the guide's record names under data/pictures: a 3 x 4 card with the QR code of the registration
// link (black modules on white, a quiet zone) above a caption.
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <cairo.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-rewards-qr team.json pictures-folder\n");
        return 2;
    }
    std::ifstream file(argv[1]);
    // A file that cannot be opened or holds no valid JSON makes parse throw, so no picture is
    // drawn at all.
    const auto team = nlohmann::json::parse(file);
    for (const auto& [userId, guide] : team.at("guides").items()) {
        const std::string link = guide.at("regUrl").get<std::string>();
        // A requested size of 0 x 0 gives the smallest matrix, one entry per module, so
        // matrix.width() counts modules. The margin is 0 because the white card around the code
        // serves as the quiet zone.
        const auto matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(0).encode(link, 0, 0);
        const int modules = matrix.width();
        const int width = 600;
        const int height = 800;
        // Integer division keeps module edges on whole pixels, hence sharp. With 29 modules a cell
        // is 420 / 29 = 14 pixels, the code is 406 wide and left is (600 - 406) / 2 = 97.
        const int cell = 420 / modules;
        const int left = (width - modules * cell) / 2;
        const int top = 150;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int y = 0; y < modules; ++y)
            for (int x = 0; x < modules; ++x)
                if (matrix.get(x, y))
                    cairo_rectangle(cr, left + x * cell, top + y * cell, cell, cell);
        cairo_fill(cr);
        cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 34);
        cairo_set_source_rgb(cr, 50 / 255.0, 169 / 255.0, 225 / 255.0);
        const char* caption = "扫码注册，加入我的团队";
        cairo_text_extents_t extents;
        cairo_text_extents(cr, caption, &extents);
        // x_bearing is the offset from the text origin to the first ink, so subtracting it centres
        // the ink itself. An ink width of 374 with a bearing of 2 puts the origin at 111 and the
        // ink from 113 to 487.
        cairo_move_to(cr, (width - extents.width) / 2 - extents.x_bearing, top + modules * cell + 90);
        cairo_show_text(cr, caption);
        const std::string out = std::string(argv[2]) + "/" + guide.at("qrPicture").get<std::string>();
        cairo_surface_write_to_png(surface, out.c_str());
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        std::printf("%s: %s\n", userId.c_str(), out.c_str());
    }
    return 0;
}
