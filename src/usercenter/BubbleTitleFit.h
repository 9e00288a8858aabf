#pragma once

#include "UIGeometry.h"

#include <functional>
#include <string>

// A product name's fit in a round bubble: the largest font up to the designed one, in half points,
// whose box for the name (on one line or two, whichever fits the smaller circle) fits the bubble's
// circle, or the smallest font. Laying text out in a font the process has not used yet costs about
// a millisecond, so the fit measures the name in the designed font and passes over, unmeasured,
// the sizes whose box, scaled from that one, is wider than the circle by more than rounding could
// make up; it measures only the few sizes next to the fitted one.
class BubbleTitleFit {
public:
    // The box `title` takes in the system font of `fontSize`.
    using Measure = std::function<CGSize(const std::string& title, double fontSize)>;

    double fontSize = 0;
    CGSize box = CGSizeZero;

    static BubbleTitleFit fit(const std::string& title, double diameter, double designed,
                              const Measure& measure = smallestBox);

    // The box `title` takes on one line or on two (wrapped by characters), whichever has the
    // shorter diagonal and so fits the smaller circle.
    static CGSize smallestBox(const std::string& title, double fontSize);
};
