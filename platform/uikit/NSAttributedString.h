#pragma once

#include "NSParagraphStyle.h"
#include "NSRange.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIGeometry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

enum NSUnderlineStyle : int {
    NSUnderlineStyleNone = 0,
    NSUnderlineStyleSingle = 1,
    NSUnderlineStyleThick = 2,
    NSUnderlineStyleDouble = 9,
};

enum NSStringDrawingOptions : unsigned {
    NSStringDrawingUsesLineFragmentOrigin = 1u << 0,
    NSStringDrawingUsesFontLeading = 1u << 1,
    NSStringDrawingUsesDeviceMetrics = 1u << 3,
    NSStringDrawingTruncatesLastVisibleLine = 1u << 5,
};

// The text attributes of a run; an unset attribute takes the drawing view's default.
struct NSAttributes {
    std::optional<UIFont> font;                     // NSFontAttributeName
    std::optional<UIColor> foregroundColor;         // NSForegroundColorAttributeName
    std::optional<UIColor> backgroundColor;         // NSBackgroundColorAttributeName
    std::optional<int> underlineStyle;              // NSUnderlineStyleAttributeName
    std::optional<UIColor> underlineColor;          // NSUnderlineColorAttributeName
    std::optional<int> strikethroughStyle;          // NSStrikethroughStyleAttributeName
    std::optional<UIColor> strikethroughColor;      // NSStrikethroughColorAttributeName
    std::optional<NSParagraphStyle> paragraphStyle; // NSParagraphStyleAttributeName
    std::optional<double> kern;                     // NSKernAttributeName
    std::optional<std::string> link;                // NSLinkAttributeName

    // The attributes of `other` that are set replace these.
    void merge(const NSAttributes& other);
    bool empty() const;
    bool operator==(const NSAttributes&) const = default;
};

// A text with attribute runs (ranges in UTF-16 code units, as on the phone). It is mutable, so
// it also serves where the phone has NSMutableAttributedString.
class NSAttributedString {
public:
    struct Run {
        NSRange range;
        NSAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    NSAttributedString() = default;
    explicit NSAttributedString(std::string text, NSAttributes attributes = {});

    const std::string& string() const { return m_text; }
    size_t length() const; // UTF-16 code units
    bool empty() const { return m_text.empty(); }
    // Runs covering the whole text in order, neighbours with equal attributes merged.
    const std::vector<Run>& runs() const { return m_runs; }
    NSAttributes attributesAtIndex(size_t index, NSRange* effectiveRange = nullptr) const;

    void setAttributes(const NSAttributes& attributes, NSRange range);
    void addAttributes(const NSAttributes& attributes, NSRange range);
    void addAttributes(const NSAttributes& attributes) { addAttributes(attributes, {0, length()}); }
    void removeAllAttributes(NSRange range) { setAttributes({}, range); }
    void appendAttributedString(const NSAttributedString& other);
    void appendString(const std::string& text, const NSAttributes& attributes = {});
    void replaceCharactersInRange(NSRange range, const std::string& text);
    void deleteCharactersInRange(NSRange range) { replaceCharactersInRange(range, ""); }
    NSAttributedString attributedSubstringFromRange(NSRange range) const;
    // The UTF-16 range of the first occurrence of `text`, or {SIZE_MAX, 0} when absent.
    NSRange rangeOfString(const std::string& text) const;

    // The size the text takes laid out within `size` (width 0 or huge: one unbounded line per
    // paragraph), measured with the same layout that draws it.
    CGRect boundingRectWithSize(CGSize size, unsigned options = NSStringDrawingUsesLineFragmentOrigin) const;
    CGSize size() const; // one line per paragraph, unbounded

    // Draws into the current graphics context: wrapped within `rect`, or one line per paragraph
    // from `point` (the top left corner).
    void drawInRect(CGRect rect) const;
    void drawAtPoint(CGPoint point) const;

    bool operator==(const NSAttributedString&) const = default;

private:
    // Splits the runs at the ends of `range` (cut to the text) and changes those inside it.
    void changeAttributes(NSRange range, const std::function<void(NSAttributes&)>& change);
    void normalize();
    std::string m_text;
    std::vector<Run> m_runs;
};

using NSMutableAttributedString = NSAttributedString;

// Measurement of plain texts with attributes (NSString's drawing additions).
namespace NSStringDrawing {
CGRect boundingRectWithSize(const std::string& text, CGSize size, unsigned options, const NSAttributes& attributes);
CGSize sizeWithAttributes(const std::string& text, const NSAttributes& attributes);
void drawInRect(const std::string& text, CGRect rect, const NSAttributes& attributes);
void drawAtPoint(const std::string& text, CGPoint point, const NSAttributes& attributes);
} // namespace NSStringDrawing
