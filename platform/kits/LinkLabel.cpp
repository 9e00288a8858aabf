/*
 * Draws text with links in it and turns a tap on a link into a delegate call. The plain text is
 * kept apart from the two link lists, and rebuild() combines them into the styled text that
 * UILabel shows, so changes to text, links or styles end there. Touches go the other way: a point
 * becomes a character index, the index a link, and the link under the first touch decides whether
 * this label or UILabel handles the rest of the gesture.
 */
#include "LinkLabel.h"

#include "CairoBridge.h"
#include "TextLayout.h"
#include "UTF16.h"

#include <pango/pango.h>

#include <algorithm>
#include <regex>

std::shared_ptr<LinkLabel> LinkLabel::create(CGRect frame)
{
    return std::make_shared<LinkLabel>(frame);
}

LinkLabel::LinkLabel(CGRect frame) : UILabel(frame)
{
    // A UILabel ignores touches by default, and without this no link could be tapped.
    setUserInteractionEnabled(true);
    m_linkAttributes.foregroundColor = UIColor::blueColor();
    m_linkAttributes.underlineStyle = NSUnderlineStyleSingle;
    m_activeLinkAttributes.foregroundColor = UIColor::redColor();
}

LinkLabel::~LinkLabel() = default;

void LinkLabel::setText(const std::string& text)
{
    setAttributedText(NSAttributedString(text));
}

// The old ranges mean nothing in the new text, so explicit links and any pressed link go first.
// m_base must be set before detect(), which searches it.
void LinkLabel::setAttributedText(const NSAttributedString& text)
{
    m_base = text;
    m_links.clear();
    m_activeLink.reset();
    detect();
    rebuild();
}

void LinkLabel::setLinkAttributes(const NSAttributes& attributes)
{
    m_linkAttributes = attributes;
    rebuild();
}

void LinkLabel::setActiveLinkAttributes(const NSAttributes& attributes)
{
    m_activeLinkAttributes = attributes;
    rebuild();
}

void LinkLabel::setDetectsLinks(bool detects)
{
    if (detects == m_detectsLinks)
        return;
    m_detectsLinks = detects;
    detect();
    rebuild();
}

void LinkLabel::setLineSpacing(double spacing)
{
    m_lineSpacing = spacing;
    rebuild();
}

void LinkLabel::addLinkToURL(const std::string& url, NSRange range)
{
    const size_t length = m_base.length();
    // Checked before the subtraction below, which would wrap around for a location past the end.
    // In a text of 10 units, a range at 8 of length 5 is cut to 2; a range starting at 10 is
    // ignored.
    if (range.location >= length || range.length == 0)
        return;
    range.length = std::min(range.length, length - range.location);
    m_links.push_back({range, url});
    rebuild();
}

// The order matters where links overlap: linkAtPoint() returns the first match, so an explicit
// link wins over a detected one.
std::vector<LinkLabel::Link> LinkLabel::links() const
{
    std::vector<Link> all = m_links;
    all.insert(all.end(), m_detectedLinks.begin(), m_detectedLinks.end());
    return all;
}

void LinkLabel::detect()
{
    m_detectedLinks.clear();
    if (!m_detectsLinks)
        return;
    static const std::regex address(R"((https?://|www\.)[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+)", std::regex::icase);
    const std::string& s = m_base.string();
    for (auto it = std::sregex_iterator(s.begin(), s.end(), address); it != std::sregex_iterator(); ++it) {
        const size_t begin = static_cast<size_t>(it->position());
        const size_t end = begin + static_cast<size_t>(it->length());
        std::string url = it->str();
        // The scheme is added to the url alone; the range is still measured over the text as
        // matched.
        if (url.rfind("www.", 0) == 0 || url.rfind("WWW.", 0) == 0)
            url = "http://" + url;
        const size_t location = UTF16::unitOffset(s, begin);
        m_detectedLinks.push_back({{location, UTF16::unitOffset(s, end) - location}, url});
    }
}

// Starts from m_base each time, so the look of a link that was released or dropped does not
// linger.
void LinkLabel::rebuild()
{
    NSAttributedString shown = m_base;
    if (shown.empty()) {
        UILabel::setText("");
        return;
    }
    if (m_lineSpacing > 0) {
        NSAttributes paragraph;
        NSParagraphStyle style;
        style.lineSpacing = m_lineSpacing;
        // The new paragraph style covers the whole text, so it takes over the label's alignment
        // instead of bringing its own default.
        style.alignment = textAlignment();
        // The label's own mode: a text longer than its lines ends in "…" when the label truncates.
        style.lineBreakMode = lineBreakMode();
        paragraph.paragraphStyle = style;
        shown.addAttributes(paragraph);
    }
    for (const auto& link : links()) {
        NSAttributes attributes = m_linkAttributes;
        attributes.link = link.url;
        // Merged last, so the active attributes win over the link's ordinary ones where both set a
        // value.
        if (m_activeLink && *m_activeLink == link)
            attributes.merge(m_activeLinkAttributes);
        shown.addAttributes(attributes, link.range);
    }
    // The base class is named on purpose: this class's own setter would drop the links and call
    // rebuild() again without end.
    UILabel::setAttributedText(shown);
}

// Gives the UTF-16 offset of the character under the point, or nothing when the point lies outside
// the text.
std::optional<size_t> LinkLabel::characterIndexAtPoint(CGPoint point) const
{
    const std::string& s = m_base.string();
    if (s.empty())
        return std::nullopt;
    const CGRect box = textRectForBounds(bounds(), numberOfLines());
    if (!CGRectContainsPoint(box, point))
        return std::nullopt;
    // The same layout the label draws: its font, width, wrapping and line spacing.
    PangoLayout* layout = pango_layout_new(TextLayout::measuringContext());
    pango_layout_set_text(layout, s.c_str(), static_cast<int>(s.size()));
    pango_layout_set_font_description(layout, UIFontPangoDescription(font()));
    // A single-line label gets no width, so the layout does not wrap it.
    if (numberOfLines() != 1)
        pango_layout_set_width(layout, static_cast<int>(box.size.width * PANGO_SCALE));
    pango_layout_set_wrap(layout,
                          lineBreakMode() == NSLineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    pango_layout_set_spacing(layout, static_cast<int>(m_lineSpacing * PANGO_SCALE));
    pango_layout_set_alignment(layout, textAlignment() == NSTextAlignment::Center  ? PANGO_ALIGN_CENTER
                                       : textAlignment() == NSTextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                                   : PANGO_ALIGN_LEFT);
    int index = 0, trailing = 0;
    // Pango wants positions relative to the layout, in units of 1 / PANGO_SCALE, hence the box
    // origin is taken off first. It answers with a byte index, which is converted on return.
    const bool inside =
        pango_layout_xy_to_index(layout, static_cast<int>((point.x - box.origin.x) * PANGO_SCALE),
                                 static_cast<int>((point.y - box.origin.y) * PANGO_SCALE), &index, &trailing);
    g_object_unref(layout);
    if (!inside)
        return std::nullopt;
    return UTF16::unitOffset(s, static_cast<size_t>(index));
}

std::optional<LinkLabel::Link> LinkLabel::linkAtPoint(CGPoint point) const
{
    const auto index = characterIndexAtPoint(point);
    if (!index)
        return std::nullopt;
    for (const auto& link : links()) {
        // The end is exclusive: a link at 2 of length 8 covers the units 2 to 9.
        if (*index >= link.range.location && *index < NSMaxRange(link.range))
            return link;
    }
    return std::nullopt;
}

void LinkLabel::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    auto touch = anyObject(touches);
    m_activeLink = touch ? linkAtPoint(touch->locationInView(this)) : std::nullopt;
    // Decided once for the gesture, so UILabel receives either the whole sequence of touches or
    // none of it.
    m_forwarding = !m_activeLink;
    if (m_forwarding) {
        UILabel::touchesBegan(touches, event);
        return;
    }
    rebuild();
}

void LinkLabel::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    if (m_forwarding) {
        UILabel::touchesMoved(touches, event);
        return;
    }
    auto touch = anyObject(touches);
    const auto under = touch ? linkAtPoint(touch->locationInView(this)) : std::nullopt;
    // Sliding back does not press the link again, since m_activeLink stays empty until the next
    // touch begins.
    if (under != m_activeLink && m_activeLink) {
        // Slid off the link: it is no longer pressed.
        m_activeLink.reset();
        rebuild();
    }
}

void LinkLabel::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (m_forwarding) {
        m_forwarding = false;
        UILabel::touchesEnded(touches, event);
        return;
    }
    auto touch = anyObject(touches);
    // Copied before the reset, because the comparison and the delegate call below still need it.
    const auto pressed = m_activeLink;
    m_activeLink.reset();
    rebuild();
    if (!pressed || !touch || linkAtPoint(touch->locationInView(this)) != pressed)
        return;
    // The delegate may drop the last reference to this label; holding one here keeps it alive
    // until the call returns.
    auto keepAlive = weak_from_this().lock();
    if (auto d = delegate())
        d->didSelectLinkWithURL(this, pressed->url);
}

void LinkLabel::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    if (m_forwarding) {
        m_forwarding = false;
        UILabel::touchesCancelled(touches, event);
        return;
    }
    m_activeLink.reset();
    rebuild();
}
