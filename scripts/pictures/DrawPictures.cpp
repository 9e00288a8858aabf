// Draws the bundle pictures of the shared views at scale 2 (name@2x.png) and the animated
// loading picture "feiji.gif": draw_pictures OUTPUT_FOLDER
#include "GifWriter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pixels per point. The drawings below work in points and never see this factor; render applies it
// to both the surface size and the coordinate system, and the two must agree or the picture is
// cropped or leaves a blank margin.
constexpr double kScale = 2;
constexpr double kPi = std::numbers::pi;

struct RGB {
    double r, g, b;
};
constexpr RGB kThemeBlue{50 / 255.0, 169 / 255.0, 225 / 255.0};
constexpr RGB kWhite{1, 1, 1};
constexpr RGB kGrey{153 / 255.0, 153 / 255.0, 153 / 255.0};

void setColour(cairo_t* cr, RGB c, double alpha = 1)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

using Drawing = std::function<void(cairo_t*, double w, double h)>;

// Runs one drawing on a new transparent surface and returns that surface, which the caller must
// destroy. The drawing receives its size in points: for 10 x 17 it draws in that box while the
// surface has 20 x 34 pixels.
cairo_surface_t* render(double w, double h, const Drawing& draw)
{
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(w * kScale)),
                                               static_cast<int>(std::lround(h * kScale)));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    // Round caps and joins are the default for every drawing. The loader relies on them: its orbit
    // dashes are nearly zero long and show as dots only because of the caps.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    draw(cr, w, h);
    cairo_destroy(cr);
    // Cairo may still hold pending drawing, so the surface is flushed before rgbaOf reads its
    // memory directly.
    cairo_surface_flush(surface);
    return surface;
}

bool writePNG(const std::string& folder, const std::string& name, double w, double h, const Drawing& draw)
{
    auto* surface = render(w, h, draw);
    const std::string path = folder + "/" + name + "@2x.png";
    // A cairo surface carries its own error state, so this status also reports a surface that
    // could not be created, not just a failed file write.
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

// Straight RGBA of a surface.
std::vector<uint8_t> rgbaOf(cairo_surface_t* surface)
{
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    // Rows may be padded, so the step from one row to the next is the stride and not w * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> out(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p;
            // An ARGB32 pixel is one 32-bit word in the machine's byte order, with alpha in the
            // top byte. Copying the whole word and shifting gives the right channels on any byte
            // order.
            std::memcpy(&p, data + y * stride + x * 4, 4);
            const uint32_t a = p >> 24;
            // Cairo stores colours multiplied by alpha, and this divides it out again: a stored 64
            // at alpha 128 becomes 64 * 255 / 128 = 127. Alpha 0 has no colour to recover and
            // would divide by zero, so it yields 0.
            auto straight = [a](uint32_t v) {
                return a ? static_cast<uint8_t>(std::min<uint32_t>(255, v * 255 / a)) : 0;
            };
            uint8_t* o = &out[static_cast<size_t>((y * w + x) * 4)];
            o[0] = straight((p >> 16) & 0xFF);
            o[1] = straight((p >> 8) & 0xFF);
            o[2] = straight(p & 0xFF);
            o[3] = static_cast<uint8_t>(a);
        }
    return out;
}

// --- The pictures

// A white back arrow for the navigation bar.
void backArrow(cairo_t* cr, double w, double h)
{
    setColour(cr, kWhite);
    cairo_set_line_width(cr, 2.2);
    // The insets leave room for the line's thickness: half of 2.2 is 1.1, so the round ends at 1.5
    // from the edge are not cut off.
    cairo_move_to(cr, w - 2.5, 1.5);
    cairo_line_to(cr, 2.5, h / 2);
    cairo_line_to(cr, w - 2.5, h - 1.5);
    cairo_stroke(cr);
}

// A grey chevron pointing right (form rows).
void rightChevron(cairo_t* cr, double w, double h)
{
    setColour(cr, kGrey);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 1.2, 1);
    cairo_line_to(cr, w - 1.5, h / 2);
    cairo_line_to(cr, 1.2, h - 1);
    cairo_stroke(cr);
}

// The questionnaire's close button: a grey cross in a thin circle.
void closeCross(cairo_t* cr, double w, double h)
{
    const double r = std::min(w, h) / 2 - 2;
    setColour(cr, kGrey);
    cairo_set_line_width(cr, 1.2);
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.6);
    // The arms reach d to each side on both axes. At 25 x 25 the radius is 10.5 and d is 4.725, so
    // an arm's tip lies about 6.7 from the centre, well inside the circle.
    const double d = r * 0.45;
    cairo_move_to(cr, w / 2 - d, h / 2 - d);
    cairo_line_to(cr, w / 2 + d, h / 2 + d);
    cairo_move_to(cr, w / 2 + d, h / 2 - d);
    cairo_line_to(cr, w / 2 - d, h / 2 + d);
    cairo_stroke(cr);
}

// An empty tick box.
void tickBoxEmpty(cairo_t* cr, double w, double h)
{
    setColour(cr, kWhite);
    // The radius comes from the width alone, so the box must be square. At 20 points it is 8.5,
    // and with half the outline (0.6) the circle still ends inside the picture.
    cairo_arc(cr, w / 2, h / 2, w / 2 - 1.5, 0, 2 * kPi);
    // The path is kept so that the grey outline follows the same circle as the white fill.
    cairo_fill_preserve(cr);
    setColour(cr, kGrey);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// A ticked box: a blue disc with a white tick.
void tickBoxTicked(cairo_t* cr, double w, double h)
{
    setColour(cr, kThemeBlue);
    cairo_arc(cr, w / 2, h / 2, w / 2 - 1, 0, 2 * kPi);
    cairo_fill(cr);
    setColour(cr, kWhite);
    cairo_set_line_width(cr, 1.8);
    cairo_move_to(cr, w * 0.27, h * 0.52);
    cairo_line_to(cr, w * 0.44, h * 0.68);
    cairo_line_to(cr, w * 0.74, h * 0.35);
    cairo_stroke(cr);
}

// Two stacked triangles; the active direction bright, the other faint (white on the dark bar).
void sortArrows(cairo_t* cr, double w, double h, bool descending)
{
    // Each triangle takes one half of the height, with a gap of 2 points around the middle. At h =
    // 13 the upper one spans 0.5 to 5.5 and the lower one 7.5 to 12.5.
    auto triangle = [&](bool up, double alpha) {
        setColour(cr, kWhite, alpha);
        const double top = up ? 0.5 : h / 2 + 1;
        const double bottom = up ? h / 2 - 1 : h - 0.5;
        if (up) {
            cairo_move_to(cr, w / 2, top);
            cairo_line_to(cr, w - 1.5, bottom);
            cairo_line_to(cr, 1.5, bottom);
        } else {
            cairo_move_to(cr, 1.5, top);
            cairo_line_to(cr, w - 1.5, top);
            cairo_line_to(cr, w / 2, bottom);
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    };
    // The upper triangle stands for ascending and the lower one for descending; the inactive one
    // is drawn at 40 % opacity.
    triangle(true, descending ? 0.4 : 1);
    triangle(false, descending ? 1 : 0.4);
}

// A white funnel (filter).
void funnel(cairo_t* cr, double w, double h)
{
    setColour(cr, kWhite);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, w * 0.18, h * 0.26);
    cairo_line_to(cr, w * 0.82, h * 0.26);
    cairo_line_to(cr, w * 0.57, h * 0.53);
    // The two sides of the spout end at different heights, which gives it a slanted mouth. The
    // last point goes back up to the neck, and closing the path draws the left slope.
    cairo_line_to(cr, w * 0.57, h * 0.76);
    cairo_line_to(cr, w * 0.43, h * 0.84);
    cairo_line_to(cr, w * 0.43, h * 0.53);
    cairo_close_path(cr);
    cairo_stroke(cr);
}

// A plane seen from above, nose towards +x, about 26 points long, centred on the origin.
void planePath(cairo_t* cr)
{
    // Only the path is built here, so the caller can fill it and then outline the same shape. The
    // points run from the nose along the negative y side to the tail and back; each has a mirror
    // point with the opposite y, so change both together.
    cairo_move_to(cr, 13, 0);
    cairo_curve_to(cr, 12, -1.6, 10, -2, 8, -2);
    cairo_line_to(cr, 3, -2);
    cairo_line_to(cr, -3, -11);
    cairo_line_to(cr, -6, -11);
    cairo_line_to(cr, -2.5, -2);
    cairo_line_to(cr, -8, -2);
    cairo_line_to(cr, -10.5, -5.5);
    cairo_line_to(cr, -12.5, -5.5);
    cairo_line_to(cr, -11, -1);
    cairo_line_to(cr, -11, 1);
    cairo_line_to(cr, -12.5, 5.5);
    cairo_line_to(cr, -10.5, 5.5);
    cairo_line_to(cr, -8, 2);
    cairo_line_to(cr, -2.5, 2);
    cairo_line_to(cr, -6, 11);
    cairo_line_to(cr, -3, 11);
    cairo_line_to(cr, 3, 2);
    cairo_line_to(cr, 8, 2);
    cairo_curve_to(cr, 10, 2, 12, 1.6, 13, 0);
    cairo_close_path(cr);
}

// One frame of the loader: a dotted orbit, a fading trail and the plane flying round it clockwise.
void loaderFrame(cairo_t* cr, double w, double h, int frame, int frames)
{
    const double cx = w / 2, cy = h / 2, r = w * 0.34;
    // A soft disc so that the loader reads on any background.
    setColour(cr, kWhite, 0.92);
    cairo_arc(cr, cx, cy, w / 2 - 1, 0, 2 * kPi);
    cairo_fill(cr);
    setColour(cr, kThemeBlue, 0.25);
    cairo_set_line_width(cr, 1.5);
    // A dash of 0.1 with round caps of width 1.5 shows as a dot, and the gap of 6 sets the
    // spacing.
    const double dash[] = {0.1, 6};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_stroke(cr);
    // The dash pattern stays set on the context, so it is cleared here; otherwise the trail, the
    // plane's outline and the globe would be dotted too.
    cairo_set_dash(cr, nullptr, 0, 0);
    // Angle 0 points right and y grows downwards, so growing angles run clockwise and -kPi / 2 is
    // the top. With 12 frames, frame 0 is at the top and frame 3 at the right. Frame 12 would
    // equal frame 0, so the loop closes without a repeated picture.
    const double angle = -kPi / 2 + 2 * kPi * frame / frames;
    // The trail: a blue arc fading behind the plane.
    const int pieces = 14;
    for (int i = 0; i < pieces; ++i) {
        // The trail covers 1.6 radians behind the plane, cut into pieces because one stroke has a
        // single colour and width. Piece 0 touches the plane at opacity 0.8 and width 3; piece 13
        // has faded to about 0.06 and width 1.3.
        const double a0 = angle - 1.6 * (i + 1) / pieces, a1 = angle - 1.6 * i / pieces;
        setColour(cr, kThemeBlue, 0.8 * (1 - static_cast<double>(i) / pieces));
        cairo_set_line_width(cr, 3.0 * (1 - 0.6 * i / pieces));
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_stroke(cr);
    }
    // The plane, heading along the tangent.
    cairo_save(cr);
    cairo_translate(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    // The path's nose points along +x, while the clockwise tangent is a quarter turn ahead of the
    // radius. At the top the angle is -kPi / 2, the rotation is 0 and the plane flies right.
    cairo_rotate(cr, angle + kPi / 2);
    cairo_scale(cr, 0.9, 0.9);
    planePath(cr);
    setColour(cr, kThemeBlue);
    cairo_fill_preserve(cr);
    setColour(cr, kWhite);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
    // A small globe in the middle.
    setColour(cr, kThemeBlue, 0.85);
    cairo_set_line_width(cr, 1.6);
    const double g = w * 0.12;
    cairo_arc(cr, cx, cy, g, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Squeezing the x axis turns the circle into the globe's meridian. The scale is undone before
    // the stroke, since stroking under it would also squeeze the line's thickness.
    cairo_scale(cr, 0.45, 1);
    cairo_arc(cr, 0, 0, g, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - g, cy);
    cairo_line_to(cr, cx + g, cy);
    cairo_stroke(cr);
}

// Renders one full turn of the loader and hands the frames in flight order to GifWriter, which
// plays them in that order and writes nothing until write is called.
bool writeLoader(const std::string& folder)
{
    constexpr double side = 105;
    constexpr int frames = 12;
    // The writer must be given the very pixel size that render produces, here 105 * 2 = 210,
    // because it reads width * height pixels from each frame.
    const int pixels = static_cast<int>(side * kScale);
    GifWriter gif(pixels, pixels);
    for (int i = 0; i < frames; ++i) {
        auto* surface = render(side, side, [&](cairo_t* cr, double w, double h) { loaderFrame(cr, w, h, i, frames); });
        // The delay is in hundredths of a second, so 12 frames of 10 make one turn in 1.2 seconds.
        // The GIF has no partial transparency: the disc's opacity of 0.92 becomes fully opaque,
        // and edge pixels below alpha 128 become fully transparent.
        gif.addFrame(rgbaOf(surface), 10);
        cairo_surface_destroy(surface);
    }
    const std::string path = folder + "/feiji.gif";
    const bool ok = gif.write(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

} // namespace

// The sign-in flow's background: a deep blue to light blue gradient.
void loginBack(cairo_t* cr, double w, double h)
{
    // The gradient line leans to the right, so the colour bands are slightly tilted. Areas past
    // either end keep the nearest end colour; at 375 x 667 that happens in the bottom right
    // corner.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, w * 0.3, h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 18 / 255.0, 92 / 255.0, 178 / 255.0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 64 / 255.0, 178 / 255.0, 235 / 255.0);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this only gives up ours.
    cairo_pattern_destroy(gradient);
}

// White line icons of the sign-in fields, drawn in a 16 x 16 box.
void fieldIcon(cairo_t* cr, double w, double h, char kind)
{
    setColour(cr, kWhite);
    cairo_set_line_width(cr, 1.4);
    switch (kind) {
    case 't': // telephone
        cairo_rectangle(cr, w * 0.3, 1, w * 0.4, h - 2);
        cairo_stroke(cr);
        cairo_arc(cr, w / 2, h - 3.5, 0.9, 0, 2 * kPi);
        cairo_fill(cr);
        break;
    case 'p': // padlock
        cairo_rectangle(cr, 2.5, h * 0.45, w - 5, h * 0.5);
        cairo_stroke(cr);
        // Angles from kPi to 2 * kPi pass through the top because y grows downwards, which gives
        // the shackle standing on the body's upper edge.
        cairo_arc(cr, w / 2, h * 0.45, w * 0.25, kPi, 2 * kPi);
        cairo_stroke(cr);
        break;
    case 'c': // shield with a tick
        cairo_move_to(cr, w / 2, 1);
        cairo_line_to(cr, w - 2, 3.5);
        cairo_line_to(cr, w - 3, h * 0.7);
        cairo_line_to(cr, w / 2, h - 1);
        cairo_line_to(cr, 3, h * 0.7);
        cairo_line_to(cr, 2, 3.5);
        cairo_close_path(cr);
        cairo_move_to(cr, w * 0.32, h * 0.5);
        cairo_line_to(cr, w * 0.46, h * 0.64);
        cairo_line_to(cr, w * 0.7, h * 0.36);
        cairo_stroke(cr);
        break;
    case 'e': // envelope
        cairo_rectangle(cr, 1.5, h * 0.2, w - 3, h * 0.6);
        cairo_move_to(cr, 1.5, h * 0.2);
        cairo_line_to(cr, w / 2, h * 0.55);
        cairo_line_to(cr, w - 1.5, h * 0.2);
        cairo_stroke(cr);
        break;
    // Any letter without a case of its own lands here; main relies on that for 'g'.
    default: // card
        cairo_rectangle(cr, 1.5, h * 0.2, w - 3, h * 0.6);
        cairo_stroke(cr);
        cairo_arc(cr, w * 0.32, h * 0.45, 1.6, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_move_to(cr, w * 0.5, h * 0.4);
        cairo_line_to(cr, w * 0.8, h * 0.4);
        cairo_move_to(cr, w * 0.5, h * 0.6);
        cairo_line_to(cr, w * 0.8, h * 0.6);
        cairo_stroke(cr);
        break;
    }
}

// A social platform's round badge: its colour with two white speech dots.
// A filled ellipse centred at (x, y) with radii rx, ry, turned by `angle`.
void ellipse(cairo_t* cr, double x, double y, double rx, double ry, double angle = 0)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // The path keeps its shape when the transformation is undone. Filling consumes it, so the next
    // ellipse or tail starts from an empty path.
    cairo_restore(cr);
    cairo_fill(cr);
}

// WeChat: two chat bubbles, the front one overlapping the back one, each with two eyes.
void weChatMark(cairo_t* cr, double w, double h)
{
    setColour(cr, {26 / 255.0, 173 / 255.0, 25 / 255.0});
    cairo_paint(cr);
    const RGB green{26 / 255.0, 173 / 255.0, 25 / 255.0};
    // A bubble's tail: a triangle from its edge, given as three points in parts of the picture.
    auto tail = [&](std::initializer_list<std::pair<double, double>> corners) {
        // With no current point, the first line_to only sets the start, so the path must be empty
        // here; the preceding ellipse sees to that. Filling closes the triangle by itself.
        for (const auto& [x, y] : corners)
            cairo_line_to(cr, w * x, h * y);
        cairo_fill(cr);
    };
    setColour(cr, kWhite);
    ellipse(cr, w * 0.41, h * 0.42, w * 0.24, h * 0.2);
    tail({{0.26, 0.54}, {0.22, 0.66}, {0.35, 0.59}});
    setColour(cr, green);
    // A slightly larger green ellipse goes under the front bubble and cuts a visible gap into the
    // back one. At 45 points the gap is (0.22 - 0.19) * 45 = 1.35 wide at the sides.
    ellipse(cr, w * 0.62, h * 0.6, w * 0.22, h * 0.18);
    setColour(cr, kWhite);
    ellipse(cr, w * 0.62, h * 0.6, w * 0.19, h * 0.155);
    tail({{0.74, 0.7}, {0.79, 0.8}, {0.67, 0.74}});
    setColour(cr, green);
    for (double x : {0.33, 0.47})
        ellipse(cr, w * x, h * 0.37, w * 0.03, w * 0.03);
    for (double x : {0.56, 0.68})
        ellipse(cr, w * x, h * 0.57, w * 0.025, w * 0.025);
}

// QQ: a penguin, a white body with a dark head, two eyes, a yellow beak and a red scarf.
void qqMark(cairo_t* cr, double w, double h)
{
    setColour(cr, {18 / 255.0, 150 / 255.0, 219 / 255.0});
    cairo_paint(cr);
    setColour(cr, {0.1, 0.1, 0.12});
    // Later shapes cover earlier ones, so the order matters: body, feet, belly, eyes, pupils, beak
    // and last the scarf, which lies over the belly's upper edge.
    ellipse(cr, w * 0.5, h * 0.52, w * 0.2, h * 0.3);
    setColour(cr, {1, 0.8, 0.1});
    ellipse(cr, w * 0.4, h * 0.8, w * 0.09, h * 0.04);
    ellipse(cr, w * 0.6, h * 0.8, w * 0.09, h * 0.04);
    setColour(cr, kWhite);
    ellipse(cr, w * 0.5, h * 0.62, w * 0.14, h * 0.17);
    ellipse(cr, w * 0.44, h * 0.36, w * 0.045, h * 0.06);
    ellipse(cr, w * 0.56, h * 0.36, w * 0.045, h * 0.06);
    setColour(cr, {0.1, 0.1, 0.12});
    ellipse(cr, w * 0.45, h * 0.37, w * 0.02, h * 0.03);
    ellipse(cr, w * 0.55, h * 0.37, w * 0.02, h * 0.03);
    setColour(cr, {1, 0.8, 0.1});
    ellipse(cr, w * 0.5, h * 0.44, w * 0.07, h * 0.03);
    setColour(cr, {0.9, 0.15, 0.15});
    cairo_rectangle(cr, w * 0.33, h * 0.49, w * 0.34, h * 0.05);
    cairo_fill(cr);
}

// Weibo: a tilted eye with a dark pupil, and two waves in the upper right corner.
void weiboMark(cairo_t* cr, double w, double h)
{
    setColour(cr, {230 / 255.0, 22 / 255.0, 45 / 255.0});
    cairo_paint(cr);
    setColour(cr, kWhite);
    // A negative angle turns anticlockwise on screen, lifting the eye's right end. The pupil uses
    // the same angle so that both stay aligned.
    ellipse(cr, w * 0.44, h * 0.6, w * 0.27, h * 0.19, -0.25);
    setColour(cr, {0.12, 0.12, 0.12});
    ellipse(cr, w * 0.42, h * 0.62, w * 0.11, h * 0.09, -0.25);
    setColour(cr, kWhite);
    ellipse(cr, w * 0.39, h * 0.6, w * 0.025, w * 0.025);
    setColour(cr, {1, 0.72, 0.1});
    cairo_set_line_width(cr, w * 0.055);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double r : {0.12, 0.22}) {
        cairo_new_sub_path(cr);
        // From -kPi / 2 to 0 is the upper right quarter. Both waves share one centre and differ
        // only in radius, 5.4 and 9.9 points at a width of 45.
        cairo_arc(cr, w * 0.64, h * 0.4, w * r, -kPi / 2, 0);
        cairo_stroke(cr);
    }
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    bool ok = true;
    // Unlike &&, &= still evaluates its right side after a failure, so one picture that cannot be
    // written does not stop the others; the exit code then becomes 1.
    ok &= writePNG(out, "air_back_book", 10, 17, backArrow);
    ok &= writePNG(out, "userCenter_rightIcon", 7, 12, rightChevron);
    ok &= writePNG(out, "guarantee_healthCan", 25, 25, closeCross);
    ok &= writePNG(out, "guarantee_healthNoSel", 20, 20, tickBoxEmpty);
    ok &= writePNG(out, "guarantee_healthSel", 20, 20, tickBoxTicked);
    ok &= writePNG(out, "guarantee_homepage_price_descend", 12, 13,
                   [](cairo_t* cr, double w, double h) { sortArrows(cr, w, h, true); });
    ok &= writePNG(out, "guarantee_homepage_price_ascend", 12, 13,
                   [](cairo_t* cr, double w, double h) { sortArrows(cr, w, h, false); });
    ok &= writePNG(out, "guarantee_homepage_sift", 22, 22, funnel);
    ok &= writeLoader(out);
    ok &= writePNG(out, "Login_Back", 375, 667, loginBack);
    ok &= writePNG(out, "txback_button", 10, 17, backArrow);
    const std::pair<const char*, char> icons[] = {
        {"Login_Tel", 't'}, {"Login_Pass", 'p'}, {"Login_Code", 'c'}, {"Login_Email", 'e'}, {"Login_Gcard", 'g'}};
    for (const auto& [name, kind] : icons)
        ok &= writePNG(out, name, 16, 16, [kind](cairo_t* cr, double w, double h) { fieldIcon(cr, w, h, kind); });
    ok &= writePNG(out, "Login_Wechart", 45, 45, weChatMark);
    ok &= writePNG(out, "Login_QQ", 45, 45, qqMark);
    ok &= writePNG(out, "Login_Sina", 45, 45, weiboMark);
    ok &= writePNG(out, "Login_Unselected", 15, 15, tickBoxEmpty);
    ok &= writePNG(out, "Login_Selected", 15, 15, tickBoxTicked);
    ok &= writePNG(out, "Login_Arrow", 7, 12, rightChevron);
    return ok ? 0 : 1;
}
