"""What the picture scripts share: one PNG drawn with pycairo at scale 2 (Debian package python3-cairo)."""
import os

import cairo

SCALE = 2


def write_picture(folder, name, width, height, draw, round_strokes=True):
    """Draws `draw(cr, width, height)` in points onto a picture of that size and writes it as
    folder/name@2x.png; strokes get round joins and caps unless `round_strokes` is false."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(width * SCALE), int(height * SCALE))
    cr = cairo.Context(surface)
    cr.scale(SCALE, SCALE)
    if round_strokes:
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
    draw(cr, width, height)
    surface.write_to_png(os.path.join(folder, name + "@2x.png"))
