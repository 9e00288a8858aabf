/*
 * Keeps a text together with runs of attributes, and edits, searches, measures and draws it.
 * Ranges count UTF-16 units while the text is a byte string, so lengths and offsets go through the
 * UTF16 helpers. An edit splits the runs at the edges of its range, changes or replaces the whole
 * runs between them, and ends in normalize, which makes the runs cover the text from end to end
 * again. Measuring and drawing both hand the string to TextLayout with options from
 * drawingOptions, so that a measured size and the drawn text follow the same settings.
 */
#include "NSAttributedString.h"

#include "TextLayout.h"
#include "UTF16.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// An unset `from` leaves `to` alone, so merging can set or replace an attribute but not clear one.
template <typename T> void takeIfSet(std::optional<T>& to, const std::optional<T>& from)
{
    if (from)
        to = from;
}

// `range` cut to a text of `length` units.
NSRange clamped(NSRange range, size_t length)
{
    // The location is cut first, so the subtraction below cannot wrap. In a text of 10 units {8,
    // 5} becomes {8, 2}, and {12, 3} becomes the empty {10, 0}.
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    return range;
}

} // namespace

// Where both sides set an attribute, `o` wins. The fields are listed by hand: one added to
// NSAttributes without a line here would be lost by addAttributes.
void NSAttributes::merge(const NSAttributes& o)
{
    takeIfSet(font, o.font);
    takeIfSet(foregroundColor, o.foregroundColor);
    takeIfSet(backgroundColor, o.backgroundColor);
    takeIfSet(underlineStyle, o.underlineStyle);
    takeIfSet(underlineColor, o.underlineColor);
    takeIfSet(strikethroughStyle, o.strikethroughStyle);
    takeIfSet(strikethroughColor, o.strikethroughColor);
    takeIfSet(paragraphStyle, o.paragraphStyle);
    takeIfSet(kern, o.kern);
    takeIfSet(link, o.link);
}

bool NSAttributes::empty() const
{
    return *this == NSAttributes{};
}

NSAttributedString::NSAttributedString(std::string text, NSAttributes attributes) : m_text(std::move(text))
{
    const size_t n = length();
    // An empty text gets no run, so its attributes are dropped.
    if (n > 0)
        m_runs.push_back({{0, n}, std::move(attributes)});
}

size_t NSAttributedString::length() const
{
    return UTF16::length(m_text);
}

// Searches the runs in order. Past the end it gives empty attributes and an effective range of no
// length at `index`.
NSAttributes NSAttributedString::attributesAtIndex(size_t index, NSRange* effectiveRange) const
{
    for (const Run& run : m_runs) {
        if (index >= run.range.location && index < NSMaxRange(run.range)) {
            if (effectiveRange)
                *effectiveRange = run.range;
            return run.attributes;
        }
    }
    if (effectiveRange)
        *effectiveRange = {index, 0};
    return {};
}

// Splits runs so that `at` starts a run (when inside the text).
static void splitAt(std::vector<NSAttributedString::Run>& runs, size_t at)
{
    for (size_t i = 0; i < runs.size(); ++i) {
        auto& run = runs[i];
        // A position on a run's edge needs no split. Inside one, the run {0, 10} split at 4
        // becomes {0, 4} and {4, 6}.
        if (at > run.range.location && at < NSMaxRange(run.range)) {
            // The tail is copied and the head shortened before the insertion, which may move the
            // vector's storage and leave `run` dangling.
            NSAttributedString::Run tail{{at, NSMaxRange(run.range) - at}, run.attributes};
            run.range.length = at - run.range.location;
            runs.insert(runs.begin() + static_cast<long>(i) + 1, tail);
            return;
        }
    }
}

void NSAttributedString::changeAttributes(NSRange range, const std::function<void(NSAttributes&)>& change)
{
    const size_t n = length();
    if (range.location >= n)
        return;
    range = clamped(range, n);
    // After both splits each run lies wholly inside or outside the range, so the loop needs no
    // partial case: with the run {0, 10} and the range {3, 4}, the runs are {0, 3}, {3, 4} and {7,
    // 3}, and only the middle one changes.
    splitAt(m_runs, range.location);
    splitAt(m_runs, NSMaxRange(range));
    for (auto& run : m_runs) {
        if (run.range.location >= range.location && NSMaxRange(run.range) <= NSMaxRange(range))
            change(run.attributes);
    }
    normalize();
}

void NSAttributedString::setAttributes(const NSAttributes& attributes, NSRange range)
{
    // Replaces the whole set, so attributes unset in `attributes` are cleared, unlike in
    // addAttributes.
    changeAttributes(range, [&](NSAttributes& run) { run = attributes; });
}

void NSAttributedString::addAttributes(const NSAttributes& attributes, NSRange range)
{
    changeAttributes(range, [&](NSAttributes& run) { run.merge(attributes); });
}

void NSAttributedString::appendAttributedString(const NSAttributedString& other)
{
    // Taken before the text grows: it is where the other string's runs begin.
    const size_t offset = length();
    m_text += other.m_text;
    for (Run run : other.m_runs) {
        run.range.location += offset;
        m_runs.push_back(run);
    }
    normalize();
}

void NSAttributedString::appendString(const std::string& text, const NSAttributes& attributes)
{
    appendAttributedString(NSAttributedString(text, attributes));
}

void NSAttributedString::replaceCharactersInRange(NSRange range, const std::string& text)
{
    const size_t n = length();
    range = clamped(range, n);
    // The new text takes the attributes of the first replaced character (or the one before).
    NSAttributes inherited;
    // Read before the runs are cut up. For a plain insertion (an empty range) this is the
    // character the new text pushes along; only at the end of the text is it the one before.
    if (range.location < n)
        inherited = attributesAtIndex(range.location);
    else if (n > 0)
        inherited = attributesAtIndex(n - 1);
    const size_t added = UTF16::length(text);
    m_text = UTF16::replace(m_text, range.location, range.length, text);
    // The runs still count in the old text here, although m_text is already the new one; the loop
    // below moves them over.
    splitAt(m_runs, range.location);
    splitAt(m_runs, NSMaxRange(range));
    std::vector<Run> runs;
    bool inserted = false;
    for (Run run : m_runs) {
        if (run.range.location >= range.location && NSMaxRange(run.range) <= NSMaxRange(range) && run.range.length > 0)
            continue; // replaced
        // The first run after the replaced part is preceded by the new text's run, which keeps the
        // list in order. Replacing {2, 3} in a 6-unit text with one unit moves the run {5, 1} to 5
        // - 3 + 1 = 3.
        if (run.range.location >= NSMaxRange(range)) {
            if (!inserted && added > 0) {
                runs.push_back({{range.location, added}, inherited});
                inserted = true;
            }
            run.range.location = run.range.location - range.length + added;
        }
        runs.push_back(run);
    }
    // No run followed the range, so the new text goes last.
    if (!inserted && added > 0)
        runs.push_back({{range.location, added}, inherited});
    m_runs = std::move(runs);
    normalize();
}

NSAttributedString NSAttributedString::attributedSubstringFromRange(NSRange range) const
{
    const size_t n = length();
    range = clamped(range, n);
    NSAttributedString result;
    result.m_text = UTF16::substring(m_text, range.location, range.length);
    for (const Run& run : m_runs) {
        const size_t start = std::max(run.range.location, range.location);
        const size_t end = std::min(NSMaxRange(run.range), NSMaxRange(range));
        // Keeps the overlap, counted from the start of the substring: the run {4, 6} cut by the
        // range {6, 8} gives {0, 4}.
        if (end > start)
            result.m_runs.push_back({{start - range.location, end - start}, run.attributes});
    }
    result.normalize();
    return result;
}

NSRange NSAttributedString::rangeOfString(const std::string& text) const
{
    // An empty text counts as not found. The search gives a byte position, which is converted to
    // units below.
    const size_t at = text.empty() ? std::string::npos : m_text.find(text);
    // Callers must test for the SIZE_MAX location: changeAttributes ignores such a range, but
    // replaceCharactersInRange cuts it to the end and appends there.
    if (at == std::string::npos)
        return {SIZE_MAX, 0};
    return {UTF16::unitOffset(m_text, at), UTF16::length(text)};
}

// Drops empty runs, fills gaps with plain runs and merges equal neighbours.
void NSAttributedString::normalize()
{
    const size_t n = length();
    std::vector<Run> runs;
    // The end of the text covered so far. The runs must come in ascending order, since a part
    // lying before the cursor is cut off. With 10 units and equal, non-empty attributes on {2, 3}
    // and {5, 2}, the result is a plain {0, 2}, the joined {2, 5} and a plain {7, 3}.
    size_t cursor = 0;
    for (const Run& run : m_runs) {
        if (run.range.length == 0 || run.range.location >= n)
            continue;
        if (run.range.location > cursor)
            runs.push_back({{cursor, run.range.location - cursor}, {}});
        Run clipped = run;
        clipped.range.location = std::max(run.range.location, cursor);
        const size_t end = std::min(NSMaxRange(run.range), n);
        if (end <= clipped.range.location)
            continue;
        clipped.range.length = end - clipped.range.location;
        if (!runs.empty() && runs.back().attributes == clipped.attributes &&
            NSMaxRange(runs.back().range) == clipped.range.location)
            runs.back().range.length += clipped.range.length;
        else
            runs.push_back(clipped);
        cursor = NSMaxRange(clipped.range);
    }
    if (cursor < n) {
        if (!runs.empty() && runs.back().attributes.empty())
            runs.back().range.length += n - cursor;
        else
            runs.push_back({{cursor, n - cursor}, {}});
    }
    m_runs = std::move(runs);
}

static TextLayout::Options drawingOptions(CGSize size, unsigned options)
{
    TextLayout::Options o;
    // The size reaches the layout only with this option, which is why size() and drawAtPoint can
    // pass {0, 0}.
    if (options & NSStringDrawingUsesLineFragmentOrigin) {
        o.width = size.width;
        o.height = size.height;
        o.numberOfLines = 0;
    } else {
        o.numberOfLines = 1; // one line, as the phone measures without the line-fragment option
        o.width = 0;
    }
    o.lineBreakMode = (options & NSStringDrawingTruncatesLastVisibleLine) ? NSLineBreakMode::ByTruncatingTail
                                                                          : NSLineBreakMode::ByWordWrapping;
    o.font = UIFont::systemFontOfSize(12); // the phone's default for attributed text without a font
    return o;
}

CGRect NSAttributedString::boundingRectWithSize(CGSize size, unsigned options) const
{
    const CGSize s = TextLayout::measure(*this, drawingOptions(size, options));
    return CGRectMake(0, 0, s.width, s.height);
}

CGSize NSAttributedString::size() const
{
    return TextLayout::measure(*this, drawingOptions({0, 0}, 0));
}

CGRect NSStringDrawing::boundingRectWithSize(const std::string& text, CGSize size, unsigned options,
                                             const NSAttributes& attributes)
{
    return NSAttributedString(text, attributes).boundingRectWithSize(size, options);
}

CGSize NSStringDrawing::sizeWithAttributes(const std::string& text, const NSAttributes& attributes)
{
    return NSAttributedString(text, attributes).size();
}

void NSAttributedString::drawInRect(CGRect rect) const
{
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    TextLayout::Options options = drawingOptions(rect.size, NSStringDrawingUsesLineFragmentOrigin);
    // The clip below must not outlast this call, so every way out from here has to pass the
    // restore.
    CGContextSaveGState(c);
    CGContextClipToRect(c, rect);
    TextLayout(*this, options).draw(c, rect.origin, CGContextGetTextDrawingMode(c));
    CGContextRestoreGState(c);
}

void NSAttributedString::drawAtPoint(CGPoint point) const
{
    // Uses the same one-line options as size() and sets no clip, so there is no state to save.
    if (CGContextRef c = UIGraphicsGetCurrentContext())
        TextLayout(*this, drawingOptions({0, 0}, 0)).draw(c, point, CGContextGetTextDrawingMode(c));
}

void NSStringDrawing::drawInRect(const std::string& text, CGRect rect, const NSAttributes& attributes)
{
    NSAttributedString(text, attributes).drawInRect(rect);
}

void NSStringDrawing::drawAtPoint(const std::string& text, CGPoint point, const NSAttributes& attributes)
{
    NSAttributedString(text, attributes).drawAtPoint(point);
}
