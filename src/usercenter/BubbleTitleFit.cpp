#include "usercenter/BubbleTitleFit.h"

#include "UIFont.h"
#include "UILabel.h"

#include <cmath>

namespace {

constexpr double kStep = 0.5;
// How far, in points, a box's diagonal may fall short of the designed box's scaled to its size:
// text scales with its font, and each box is rounded up to whole points (up to a point each way).
constexpr double kScalingSlack = 2;

double diagonal(CGSize size)
{
    return std::hypot(size.width, size.height);
}

} // namespace

CGSize BubbleTitleFit::smallestBox(const std::string& title, double fontSize)
{
    auto label = UILabel::create(CGRectZero);
    label->setNumberOfLines(0);
    label->setLineBreakMode(NSLineBreakMode::ByCharWrapping);
    label->setText(title);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    const CGSize oneLine = label->sizeThatFits({0, 0});
    const double twoLines = 2 * label->font().lineHeight() + 1;
    // The narrowest whole-point width that still holds the text on two lines.
    double narrow = std::floor(oneLine.width / 2);
    double wide = std::ceil(oneLine.width);
    while (wide - narrow > 1) {
        const double middle = std::floor((narrow + wide) / 2);
        if (label->sizeThatFits({middle, 0}).height <= twoLines)
            wide = middle;
        else
            narrow = middle;
    }
    const CGSize wrapped = label->sizeThatFits({wide, 0});
    return diagonal(wrapped) < diagonal(oneLine) ? wrapped : oneLine;
}

BubbleTitleFit BubbleTitleFit::fit(const std::string& title, double diameter, double designed, const Measure& measure)
{
    const CGSize atDesigned = measure(title, designed);
    const double designedDiagonal = diagonal(atDesigned);
    const auto lastSize = [](double size) { return size - kStep < UIFont::kSmallestPointSize; };
    BubbleTitleFit fit{designed, atDesigned};
    while (!lastSize(fit.fontSize) && designedDiagonal * fit.fontSize / designed - kScalingSlack > diameter)
        fit.fontSize -= kStep;
    for (;; fit.fontSize -= kStep) {
        if (fit.fontSize != designed)
            fit.box = measure(title, fit.fontSize);
        if (diagonal(fit.box) <= diameter || lastSize(fit.fontSize))
            return fit;
    }
}
