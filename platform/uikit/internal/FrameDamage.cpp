/*
 * Finds the pixels to redraw by comparing a view tree with the records kept from the call before.
 * collect walks the tree through visit, which places each view with a Cairo matrix, narrows a clip
 * box on the way down and returns the box of the subtree on the way up. Changed views put their
 * old and new boxes on a damage list, and records the walk did not reach add their last box. The
 * list is then cut to the picture and merged, or given up for the whole picture when it covers too
 * much. A result that is not drawn leaves the picture behind the records until forget is called.
 */
#include "FrameDamage.h"

#include "DevicePixels.h"
#include "PaintExtents.h"
#include "UIView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool g_damageEnabled = true;

// Pixels around each view's box that count as its own: the renderer draws a moving or scrolled view
// up to half a pixel from where its place computes, and antialiased edges touch the next pixel.
constexpr int kDamagePadding = 2;
// The most areas a frame draws one by one (each is a walk of the tree), and the share of the picture
// above which it draws the whole picture at once.
constexpr size_t kMostDamageAreas = 4;
constexpr double kWholeShare = 0.6;

bool isEmptyBox(const cairo_rectangle_int_t& r)
{
    return r.width <= 0 || r.height <= 0;
}

long boxArea(const cairo_rectangle_int_t& r)
{
    // Widened before the multiplication, so that the product is not computed in int.
    return isEmptyBox(r) ? 0 : static_cast<long>(r.width) * r.height;
}

cairo_rectangle_int_t uniteBoxes(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b)
{
    // An empty box is left out of the union; its zero corner would otherwise stretch the result to
    // the picture's origin.
    if (isEmptyBox(a))
        return b;
    if (isEmptyBox(b))
        return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

cairo_rectangle_int_t intersectBoxes(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b)
{
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    // Boxes that only share an edge have no pixel in common and give the empty box too.
    if (right <= left || bottom <= top)
        return {0, 0, 0, 0};
    return {left, top, right - left, bottom - top};
}

cairo_rectangle_int_t padded(const cairo_rectangle_int_t& r)
{
    // Padding an empty box would make it four pixels wide and high, and so damage where nothing is
    // drawn.
    if (isEmptyBox(r))
        return r;
    return {r.x - kDamagePadding, r.y - kDamagePadding, r.width + 2 * kDamagePadding, r.height + 2 * kDamagePadding};
}

bool sameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

// Merges the two areas that grow least drawn as one while that costs little (a quarter more pixels at
// most) or more than a few areas are left.
std::vector<cairo_rectangle_int_t> fewAreas(std::vector<cairo_rectangle_int_t> areas)
{
    while (areas.size() > 1) {
        size_t first = 0, second = 1;
        // The growth is negative for overlapping areas, so those are merged first.
        long least = std::numeric_limits<long>::max();
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j)
                if (const long grows = boxArea(uniteBoxes(areas[i], areas[j])) - boxArea(areas[i]) - boxArea(areas[j]);
                    grows < least)
                    least = grows, first = i, second = j;
        // Two 100 x 100 areas 40 pixels apart side by side unite to 240 x 100: 4000 pixels more,
        // and 16000 <= 20000 merges them. At 60 pixels apart, 24000 > 20000 keeps them separate
        // unless more than four areas are left.
        const bool cheap = 4 * least <= boxArea(areas[first]) + boxArea(areas[second]);
        if (!cheap && areas.size() <= kMostDamageAreas)
            break;
        areas[first] = uniteBoxes(areas[first], areas[second]);
        // second is always the larger index, so erasing it leaves first in place.
        areas.erase(areas.begin() + static_cast<long>(second));
    }
    return areas;
}

} // namespace

struct FrameDamage::Walk {
    cairo_t* cr = nullptr;
    const UIView* root = nullptr;
    cairo_rectangle_int_t clip{};
    std::vector<cairo_rectangle_int_t> damage;
};

void FrameDamage::setEnabled(bool enabled)
{
    g_damageEnabled = enabled;
}

void FrameDamage::forget()
{
    // The records stay; the next collect refreshes them and returns the whole picture.
    m_known = false;
}

cairo_rectangle_int_t FrameDamage::visit(Walk& walk, UIView& view, bool damagedAbove)
{
    const CALayer& layer = *view.layer();
    const double alpha = view.presentationAlpha() * layer.opacity();
    // Not drawn: not kept either, so the place it had last is damaged below.
    if (view.isHidden() || layer.isHidden() || alpha < 0.01)
        return {0, 0, 0, 0};
    cairo_t* cr = walk.cr;
    cairo_save(cr);
    if (&view != walk.root) {
        const CGAffineTransform t = view.presentationTransformToSuperview();
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr, &m);
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    const double reach = PaintExtents::reach(layer);
    const cairo_rectangle_int_t outerClip = walk.clip;
    const auto own = PaintExtents::own(view);
    // Without an extent of its own the view counts as reaching everything the clip leaves.
    cairo_rectangle_int_t subtree =
        own ? intersectBoxes(padded(DevicePixels::touched(cr, CGRectInset(*own, -reach, -reach))), outerClip)
            : outerClip;
    if (layer.masksToBounds())
        walk.clip =
            intersectBoxes(padded(DevicePixels::touched(cr, CGRectInset(view.bounds(), -reach, -reach))), outerClip);

    const auto found = m_seen.find(&view);
    const bool known = found != m_seen.end();
    // A new view may lie at the address of a destroyed one, so the pointer alone does not prove
    // that the record is this view's.
    const bool same = known && !found->second.alive.expired() && found->second.alive.lock().get() == &view;
    // One is added so that a mask whose stamp is 0 still differs from no mask.
    const uint64_t maskStamp = view.maskView() ? view.maskView()->paintStamp() + 1 : 0;
    // Below a damaged ancestor nothing is pushed, as the ancestor's box takes in this one; the
    // record is still refreshed for the next comparison.
    const bool changed = !damagedAbove && (!same || found->second.ownStamp != view.ownPaintStamp() ||
                                           found->second.maskStamp != maskStamp || found->second.alpha != alpha ||
                                           !sameMatrix(found->second.matrix, matrix) || view.drawsOverTime());
    for (const auto& subview : view.subviews())
        subtree = uniteBoxes(subtree, visit(walk, *subview, damagedAbove || changed));
    if (layer.masksToBounds())
        subtree = intersectBoxes(subtree, walk.clip);
    walk.clip = outerClip;
    cairo_restore(cr);

    // Pushed only after the subviews, when the subtree's box is complete. The old box is needed to
    // repaint what the view uncovered.
    if (changed) {
        walk.damage.push_back(subtree);
        if (known)
            walk.damage.push_back(found->second.subtree);
    }
    Seen& seen = known ? found->second : m_seen[&view];
    if (!same)
        seen.alive = view.weak_from_this();
    seen.ownStamp = view.ownPaintStamp();
    seen.maskStamp = maskStamp;
    seen.matrix = matrix;
    seen.alpha = alpha;
    seen.subtree = subtree;
    seen.frame = m_frame;
    return subtree;
}

std::vector<cairo_rectangle_int_t> FrameDamage::collect(UIView& root, int width, int height)
{
    const cairo_rectangle_int_t whole{0, 0, width, height};
    // Has to be read before the members below are overwritten.
    const bool wasKnown = m_known && m_root == &root && m_width == width && m_height == height;
    ++m_frame;
    m_root = &root;
    m_width = width;
    m_height = height;
    m_known = g_damageEnabled;
    if (!g_damageEnabled) {
        m_seen.clear();
        return {whole};
    }
    // Nothing is drawn here: the one-pixel surface only carries the matrix that places the views.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(probe);
    const CGRect b = root.bounds();
    // One scale, from the width, serves both directions: bounds 375 wide on 750 pixels give 2.
    const double scale = b.size.width > 0 ? width / b.size.width : 1.0;
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -b.origin.x, -b.origin.y);
    Walk walk;
    walk.cr = cr;
    walk.root = &root;
    walk.clip = whole;
    // Without a usable last frame the root counts as damaged, so the walk only fills the records.
    visit(walk, root, !wasKnown);
    cairo_destroy(cr);
    cairo_surface_destroy(probe);
    // Records not stamped with this frame belong to views that were removed, hidden or lie under a
    // hidden one.
    for (auto it = m_seen.begin(); it != m_seen.end();) {
        if (it->second.frame == m_frame) {
            ++it;
            continue;
        }
        walk.damage.push_back(it->second.subtree);
        it = m_seen.erase(it);
    }
    if (!wasKnown)
        return {whole};
    std::vector<cairo_rectangle_int_t> areas;
    long total = 0;
    for (const auto& area : walk.damage) {
        const auto inside = intersectBoxes(area, whole);
        if (isEmptyBox(inside))
            continue;
        areas.push_back(inside);
        // Overlaps count twice: a 70 x 50 box changed in place adds 7000, which on a 100 x 100
        // picture passes the limit of 6000.
        total += boxArea(inside);
    }
    if (total >= kWholeShare * boxArea(whole))
        return {whole};
    areas = fewAreas(std::move(areas));
    // Counted again, because merged areas also take in the pixels between them.
    total = 0;
    for (const auto& area : areas)
        total += boxArea(area);
    if (total >= kWholeShare * boxArea(whole))
        return {whole};
    return areas;
}
