// Draws the QR picture of each recruiting link of the sandbox's guides (data/rewards/team.json) as
// the PNG that the link's record names under data/pictures: black modules on white, a quiet zone.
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
    const auto team = nlohmann::json::parse(file);
    for (const auto& [userId, guide] : team.at("guides").items()) {
        const std::string link = guide.at("regUrl").get<std::string>();
        const auto matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(0).encode(link, 0, 0);
        const int modules = matrix.width();
        const int cell = 12;
        const int quiet = 4 * cell;
        const int size = modules * cell + 2 * quiet;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int y = 0; y < modules; ++y)
            for (int x = 0; x < modules; ++x)
                if (matrix.get(x, y))
                    cairo_rectangle(cr, quiet + x * cell, quiet + y * cell, cell, cell);
        cairo_fill(cr);
        const std::string out = std::string(argv[2]) + "/" + guide.at("qrPicture").get<std::string>();
        cairo_surface_write_to_png(surface, out.c_str());
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        std::printf("%s: %s\n", userId.c_str(), out.c_str());
    }
    return 0;
}
