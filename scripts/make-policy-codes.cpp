// Draws the sample policy pictures that the policy verification scanner reads in tests and in the
// shell's camera: a printed policy on a desk, with one code of each kind the scanner reads.
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <cairo.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The file name has no extension here; main() adds ".png".
struct Sample {
    const char* file;
    ZXing::BarcodeFormat format;
    const char* text;
};

// The paper covers x 240 to 1040 and y 90 to 630; its shadow, 8 pixels off, is drawn first so that
// only its edge shows.
void desk(cairo_t* cr)
{
    cairo_set_source_rgb(cr, 0.47, 0.36, 0.26);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3); // shadow of the paper
    cairo_rectangle(cr, 248, 98, 800, 540);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.98, 0.98, 0.96);
    cairo_rectangle(cr, 240, 90, 800, 540);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.66, 0.88); // a header strip in the theme blue
    cairo_rectangle(cr, 240, 90, 800, 40);
    cairo_fill(cr);
}

// Draws either kind of code in the middle of the paper: a QR code by its rows, a bar code as one
// row stretched to full height.
void code(cairo_t* cr, const Sample& sample)
{
    const bool matrix = sample.format == ZXing::BarcodeFormat::QRCode;
    // The margin is the blank zone a reader needs around the code; it is counted in the matrix
    // width, so the white box below includes it.
    auto writer = ZXing::MultiFormatWriter(sample.format).setMargin(matrix ? 2 : 10);
    if (matrix)
        writer.setEncoding(ZXing::CharacterSet::UTF8);
    // A bar code needs only one row, as its height is set when drawing.
    const ZXing::BitMatrix bits = writer.encode(sample.text, 0, matrix ? 0 : 1);
    // Scales the code to exactly 360 or 600 pixels wide, so a module may be a fraction of a pixel.
    const double module = matrix ? 360.0 / bits.width() : 600.0 / bits.width();
    const double width = module * bits.width();
    const double height = matrix ? module * bits.height() : 260;
    const double left = 640 - width / 2;
    // Centres the code between 150 and 610, below the header strip: a height of 360 starts at 200,
    // one of 260 at 250.
    const double top = 150 + (460 - height) / 2;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, left, top, width, height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int row = 0; row < bits.height(); ++row)
        for (int col = 0; col < bits.width(); ++col)
            if (bits.get(col, row))
                cairo_rectangle(cr, left + col * module, matrix ? top + row * module : top, module,
                                matrix ? module : height);
    cairo_fill(cr);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string dir = argc > 1 ? argv[1] : "resources/policies";
    const std::vector<Sample> samples{
        {"policy-ean13", ZXing::BarcodeFormat::EAN13, "6901234567892"},
        {"policy-ean8", ZXing::BarcodeFormat::EAN8, "96385074"},
        {"policy-code128", ZXing::BarcodeFormat::Code128, "TRXPOLICY-0128"},
        {"policy-qr", ZXing::BarcodeFormat::QRCode, "https://travonix.test/policy/verify?no=TRXPOLICY-QR"},
    };
    for (const auto& sample : samples) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        cairo_t* cr = cairo_create(surface);
        desk(cr);
        code(cr, sample);
        cairo_destroy(cr);
        const std::string path = dir + "/" + sample.file + ".png";
        // The first failure ends the run; pictures written before it stay. The directory has to
        // exist, as cairo does not create it.
        if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        cairo_surface_destroy(surface);
    }
    return 0;
}
