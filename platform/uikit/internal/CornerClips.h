#pragma once

#include "UIGeometry.h"

#include <cairo.h>

#include <functional>
#include <optional>
#include <vector>

// The path of `r` with corners of `radius`, capped at half its shorter side (none: a rectangle).
void roundedRectPath(cairo_t* cr, CGRect r, double radius);

// Clips to rounded rectangles, applying the curve only to drawing that reaches a corner. Cairo
// turns a clip path into a mask for every operation beneath it, so a rounded card full of labels
// paid for its corners on every label. Where the rectangle lies on whole device pixels, the rounded
// clip equals it everywhere but in the four corner squares: the rectangle is clipped at once, and
// drawing that reaches a corner square is drawn a second time there, under the curve. Every pixel
// comes out as under the rounded clip itself.
class CornerClips {
public:
    // Clips `cr` to `rect` (user space) with corners of `radius`. Pair with end() once what it
    // clips is drawn, before the cairo_restore that ends the clip.
    void clip(cairo_t* cr, CGRect rect, double radius);
    void end();

    // Runs `draw`, which paints only inside `extent` (user space; nothing: anywhere), under every
    // curve it reaches. `draw` leaves the context as it found it and may run more than once.
    template <class Draw> void draw(cairo_t* cr, const std::optional<CGRect>& extent, Draw&& draw)
    {
        if (deferring())
            drawInPieces(cr, extent, draw);
        else
            draw();
    }

    // Removes from `pixels` those that a clip in force covers only in part: drawing there blends
    // with what lies beneath, so what is beneath still shows.
    void subtractPartlyClipped(cairo_region_t* pixels) const;

    // For drawing that cannot run twice (a group later composited onto its parent): applies now
    // every curve that `extent` reaches, and defers no curve until resume(). Returns whether it
    // did; then the caller calls resume() after the cairo_restore that ends those clips.
    bool applyNow(cairo_t* cr, const std::optional<CGRect>& extent);
    void resume();

private:
    struct Curve {
        cairo_matrix_t matrix;
        CGRect rect;
        double radius;
        std::vector<cairo_rectangle_int_t> corners; // device pixels; none for a curve clipped at once
        std::vector<cairo_rectangle_int_t> partly;  // device pixels the clip covers only in part
    };

    void drawInPieces(cairo_t* cr, const std::optional<CGRect>& extent, const std::function<void()>& draw);
    // The corner squares of deferred curves that the pixels `reach` meet, as one region (or null).
    cairo_region_t* cornersMet(const cairo_rectangle_int_t& reach) const;
    // Clips to the curves whose corners meet `pixels`.
    void clipCurves(cairo_t* cr, const cairo_rectangle_int_t& pixels) const;

    bool deferring() const { return m_deferred > 0 && m_suspended == 0; }

    std::vector<Curve> m_curves;
    int m_deferred = 0; // curves in m_curves with corners still to apply
    int m_suspended = 0;
};
