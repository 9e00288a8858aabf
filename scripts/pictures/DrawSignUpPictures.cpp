// Draws the registration screens' field icons (white line drawings of 16 points) and the licence
// frame's "add" sign at scale 2: draw_sign_up_pictures OUTPUT_FOLDER
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

namespace {

constexpr double kScale = 2;
constexpr double kPi = std::numbers::pi;

using Drawing = std::function<void(cairo_t*)>;

// Draws one square icon. The callback only adds to the path; its lines are stroked here with the
// white pen set up beforehand, on a background left transparent. A callback may change the pen, as
// addSign does, but whatever it sets last applies to its whole path.
bool writeIcon(const std::string& folder, const std::string& name, double size, const Drawing& draw)
{
    // The size in points becomes pixels, so an icon of 16 is 32 pixels wide and the sign of 30 is
    // 60.
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size * kScale),
                                               static_cast<int>(size * kScale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.4);
    draw(cr);
    cairo_stroke(cr);
    cairo_destroy(cr);
    const std::string path = folder + "/" + name + "@2x.png";
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Starting a new subpath keeps cairo from drawing a line from the previous point to the first
    // arc. The arcs go clockwise from the top right corner; cairo joins them with the straight
    // sides, and closing adds the top. The radius must not exceed half the shorter side.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void person(cairo_t* cr)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, 8, 5.2, 3.2, 0, 2 * kPi);
    cairo_move_to(cr, 2.5, 14.5);
    // The curve only approaches its control points: its top is at 0.25 * 14.5 + 0.75 * 10 =
    // 11.125, clear of the head, which ends at 8.4.
    cairo_curve_to(cr, 2.5, 10, 13.5, 10, 13.5, 14.5);
}

void building(cairo_t* cr)
{
    cairo_rectangle(cr, 3, 2.5, 10, 12);
    for (double y : {5.5, 8.5})
        for (double x : {5.5, 10.5}) {
            cairo_move_to(cr, x, y);
            // A line of almost no length with round caps appears as a dot as wide as the pen, here
            // a window.
            cairo_line_to(cr, x, y + 0.01);
        }
    // The door is left open at the bottom, where the building's own edge at 2.5 + 12 = 14.5 closes
    // it.
    cairo_move_to(cr, 7, 14.5);
    cairo_line_to(cr, 7, 11.5);
    cairo_line_to(cr, 9, 11.5);
    cairo_line_to(cr, 9, 14.5);
}

void flag(cairo_t* cr)
{
    cairo_move_to(cr, 3.5, 15);
    cairo_line_to(cr, 3.5, 1.5);
    cairo_line_to(cr, 13, 4.5);
    // The last point returns to the pole at x 3.5, so the cloth needs no separate closing line.
    cairo_line_to(cr, 3.5, 8);
}

void pin(cairo_t* cr)
{
    cairo_move_to(cr, 8, 15);
    cairo_curve_to(cr, 3, 9.5, 2.5, 7.5, 2.5, 6.5);
    // The arc starts at x 8 - 5.5 = 2.5 and ends at 13.5, exactly where the side curves meet it.
    // Changing the radius or centre means moving those points as well, or cairo adds connecting
    // lines.
    cairo_arc(cr, 8, 6.5, 5.5, kPi, 2 * kPi);
    cairo_curve_to(cr, 13.5, 7.5, 13, 9.5, 8, 15);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 8, 6.5, 2, 0, 2 * kPi);
}

void card(cairo_t* cr)
{
    roundedRect(cr, 1.5, 3.5, 13, 9, 1.5);
    cairo_move_to(cr, 4, 6.5);
    cairo_line_to(cr, 9, 6.5);
    cairo_move_to(cr, 4, 9.5);
    cairo_line_to(cr, 12, 9.5);
}

void photo(cairo_t* cr)
{
    roundedRect(cr, 1.5, 2.5, 13, 11, 1.5);
    cairo_move_to(cr, 2.5, 12);
    cairo_line_to(cr, 6.5, 8);
    cairo_line_to(cr, 9, 10.5);
    cairo_line_to(cr, 11, 8.5);
    cairo_line_to(cr, 14, 11.5);
    // Without a new subpath a line would run from the end of the hills to the sun.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 10.5, 5.5, 1.2, 0, 2 * kPi);
}

void gender(cairo_t* cr)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, 6.5, 9.5, 4, 0, 2 * kPi);
    cairo_move_to(cr, 9.5, 6.5);
    // The shaft starts just outside the circle, whose edge towards the upper right is near (9.3,
    // 6.7), and ends in the corner where the two strokes of the arrowhead meet.
    cairo_line_to(cr, 14, 2);
    cairo_move_to(cr, 10, 2);
    cairo_line_to(cr, 14, 2);
    cairo_line_to(cr, 14, 6);
}

void calendar(cairo_t* cr)
{
    roundedRect(cr, 2, 3, 12, 11.5, 1.5);
    cairo_move_to(cr, 2, 6.5);
    cairo_line_to(cr, 14, 6.5);
    // The two binding rings run from 1.5 to 4 and so cross the sheet's top edge at 3.
    cairo_move_to(cr, 5, 1.5);
    cairo_line_to(cr, 5, 4);
    cairo_move_to(cr, 11, 1.5);
    cairo_line_to(cr, 11, 4);
}

void handset(cairo_t* cr)
{
    roundedRect(cr, 4, 1.5, 8, 13, 1.5);
    cairo_move_to(cr, 7, 12);
    cairo_line_to(cr, 9, 12);
}

void landline(cairo_t* cr)
{
    roundedRect(cr, 2, 6.5, 12, 8, 1.5);
    cairo_move_to(cr, 1.5, 5);
    cairo_curve_to(cr, 4, 1.5, 12, 1.5, 14.5, 5);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 8, 10.5, 2, 0, 2 * kPi);
}

void addSign(cairo_t* cr)
{
    // This replaces the pen width set by writeIcon, which strokes only after this function
    // returns. The coordinates assume a box of 30, with the arms crossing at its centre, 15.
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 15, 3);
    cairo_line_to(cr, 15, 27);
    cairo_move_to(cr, 3, 15);
    cairo_line_to(cr, 27, 15);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_sign_up_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string out = argv[1];
    bool ok = true;
    // Every icon is attempted even after a failure, because &= does not short-circuit; a single
    // failure is enough for exit code 1.
    ok &= writeIcon(out, "Login_Nick", 16, person);
    ok &= writeIcon(out, "Login_Ctype", 16, building);
    ok &= writeIcon(out, "Login_Dtype", 16, flag);
    ok &= writeIcon(out, "Login_Local", 16, pin);
    ok &= writeIcon(out, "Login_Ccard", 16, card);
    ok &= writeIcon(out, "Login_Ccardpic", 16, photo);
    ok &= writeIcon(out, "Login_Gender", 16, gender);
    ok &= writeIcon(out, "Login_Birth", 16, calendar);
    ok &= writeIcon(out, "Login_Phone", 16, handset);
    ok &= writeIcon(out, "Login_Mobile", 16, landline);
    ok &= writeIcon(out, "Login_Addpic", 30, addSign);
    return ok ? 0 : 1;
}
