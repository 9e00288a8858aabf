#pragma once

#include "UILabel.h"
#include "UIView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

// Where views stand to one another as a person sees them: rectangles in window coordinates
// (or in the top view of a tree that is in no window), compared with half a point of slack for
// the rounding of scaled lengths. Each check says what it found when it fails:
//
//   EXPECT_TRUE(ViewRelations::isInside(*button, *window));
//   EXPECT_TRUE(ViewRelations::isBelow(*table, *navigationBar));
namespace ViewRelations {

constexpr double kSlack = 0.5;

// The view's bounds in window coordinates.
inline CGRect onScreen(const UIView& view)
{
    return view.convertRectToView(view.bounds(), nullptr);
}

inline std::string describe(const UIView& view)
{
    const CGRect r = onScreen(view);
    std::ostringstream text;
    text << view.typeName() << " (" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height
         << ")";
    return text.str();
}

inline testing::AssertionResult judged(bool holds, const std::string& what)
{
    return holds ? testing::AssertionSuccess() << what : testing::AssertionFailure() << what;
}

// `child` lies wholly within `area` (window coordinates).
inline testing::AssertionResult isInside(const UIView& child, CGRect area)
{
    const CGRect c = onScreen(child);
    const bool holds = c.origin.x >= area.origin.x - kSlack && c.origin.y >= area.origin.y - kSlack &&
                       CGRectGetMaxX(c) <= CGRectGetMaxX(area) + kSlack &&
                       CGRectGetMaxY(c) <= CGRectGetMaxY(area) + kSlack;
    std::ostringstream shown;
    shown << "(" << area.origin.x << ", " << area.origin.y << ", " << area.size.width << ", " << area.size.height
          << ")";
    return judged(holds, describe(child) + (holds ? " lies inside " : " sticks out of ") + shown.str());
}

// `child` lies wholly within what `parent` shows.
inline testing::AssertionResult isInside(const UIView& child, const UIView& parent)
{
    return isInside(child, onScreen(parent)) << " (" << describe(parent) << ")";
}

// The top of `lower` is at or under the bottom of `upper`.
inline testing::AssertionResult isBelow(const UIView& lower, const UIView& upper)
{
    const bool holds = onScreen(lower).origin.y >= CGRectGetMaxY(onScreen(upper)) - kSlack;
    return judged(holds, describe(lower) + (holds ? " is below " : " is not below ") + describe(upper));
}

// The top of `lower` meets the bottom of `upper`: nothing stands between them.
inline testing::AssertionResult isJustBelow(const UIView& lower, const UIView& upper)
{
    const bool holds = std::abs(onScreen(lower).origin.y - CGRectGetMaxY(onScreen(upper))) <= kSlack;
    return judged(holds, describe(lower) + (holds ? " stands right under " : " does not meet the bottom of ") +
                             describe(upper));
}

// `view` reaches across the whole width of `across`, from its left edge to its right edge.
inline testing::AssertionResult spansWidth(const UIView& view, const UIView& across)
{
    const CGRect v = onScreen(view);
    const CGRect a = onScreen(across);
    const bool holds =
        std::abs(v.origin.x - a.origin.x) <= kSlack && std::abs(CGRectGetMaxX(v) - CGRectGetMaxX(a)) <= kSlack;
    return judged(holds, describe(view) + (holds ? " spans " : " does not span ") + describe(across));
}

// The right edge of `left` is at or before the left edge of `right`.
inline testing::AssertionResult isLeftOf(const UIView& left, const UIView& right)
{
    const bool holds = CGRectGetMaxX(onScreen(left)) <= onScreen(right).origin.x + kSlack;
    return judged(holds, describe(left) + (holds ? " is left of " : " is not left of ") + describe(right));
}

// No point of the screen shows both (touching edges are fine).
inline testing::AssertionResult doNotOverlap(const UIView& a, const UIView& b)
{
    const CGRect overlap = CGRectIntersection(onScreen(a), onScreen(b));
    const bool holds = overlap.size.width <= kSlack || overlap.size.height <= kSlack; // zero when apart
    return judged(holds, describe(a) + (holds ? " and " : " overlaps ") + describe(b));
}

// The two share their horizontal middle.
inline testing::AssertionResult centredHorizontally(const UIView& view, const UIView& in)
{
    const bool holds = std::abs(CGRectGetMidX(onScreen(view)) - CGRectGetMidX(onScreen(in))) <= kSlack + 0.5;
    return judged(holds, describe(view) + (holds ? " is centred across " : " is not centred across ") + describe(in));
}

// The two share their vertical middle: they stand on one line.
inline testing::AssertionResult centredVertically(const UIView& view, const UIView& in)
{
    const bool holds = std::abs(CGRectGetMidY(onScreen(view)) - CGRectGetMidY(onScreen(in))) <= kSlack + 0.5;
    return judged(holds, describe(view) + (holds ? " stands on the middle line of " : " is off the middle line of ") +
                             describe(in));
}

// The label shows all its text: one line is not cut short with an ellipsis (it is drawn whatever
// the label's height), and no line of a longer text is dropped.
inline testing::AssertionResult fitsText(const UILabel& label)
{
    const CGRect bounds = label.bounds();
    const bool oneLine = label.numberOfLines() == 1;
    const CGSize needed =
        oneLine ? label.intrinsicContentSize() : label.sizeThatFits(CGSizeMake(bounds.size.width, 1e6));
    const bool holds =
        needed.width <= bounds.size.width + kSlack && (oneLine || needed.height <= bounds.size.height + kSlack);
    std::ostringstream text;
    text << describe(label) << (holds ? " holds " : " is too small for ") << "\"" << label.text() << "\" ("
         << needed.width << " x " << needed.height << ")";
    return judged(holds, text.str());
}

} // namespace ViewRelations
