// A product name's fit in a bubble: the largest half-point font whose box fits the circle, found
// by measuring only next to it.
#include "ScreenTest.h"

#include "UIFont.h"
#include "usercenter/BubbleTitleFit.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

class BubbleTitleFitTest : public ScreenTest {};

// For names short and long, Chinese, Latin and mixed, in the bubbles' diameters at both screen
// sizes and in the designed font of both: the fit is the one every half-point size from the
// designed one down, measured in turn, finds; and the fit measures at most three sizes besides
// the designed one, all within a point of the fitted size.
TEST_F(BubbleTitleFitTest, TheFitIsTheLargestHalfPointFontThatFitsAndOnlyItsNeighboursAreMeasured)
{
    const std::vector<std::string> names = {"险",
                                            "意外",
                                            "境外旅游险",
                                            "国内自驾险航空意外",
                                            "签证拒签保障服务",
                                            "境外旅游综合保障计划",
                                            "Travel Plus",
                                            "旅行 Travel 保障 2026"};
    const std::vector<double> diameters = {24, 29, 33, 37, 40, 46, 53, 60};
    for (double designed : {14.0, 11.95}) {
        for (const auto& name : names) {
            for (double diameter : diameters) {
                SCOPED_TRACE(name + " in " + std::to_string(diameter) + " from " + std::to_string(designed));
                // Every size in turn, as far as the first that fits.
                double expected = designed;
                CGSize expectedBox = BubbleTitleFit::smallestBox(name, expected);
                while (std::hypot(expectedBox.width, expectedBox.height) > diameter &&
                       expected - 0.5 >= UIFont::kSmallestPointSize) {
                    expected -= 0.5;
                    expectedBox = BubbleTitleFit::smallestBox(name, expected);
                }
                std::set<double> measured;
                const BubbleTitleFit fit =
                    BubbleTitleFit::fit(name, diameter, designed, [&](const std::string& title, double size) {
                        measured.insert(size);
                        return BubbleTitleFit::smallestBox(title, size);
                    });
                EXPECT_EQ(fit.fontSize, expected);
                EXPECT_EQ(fit.box.width, expectedBox.width);
                EXPECT_EQ(fit.box.height, expectedBox.height);
                measured.erase(designed);
                EXPECT_LE(measured.size(), 3u);
                for (double size : measured)
                    EXPECT_LE(std::abs(size - fit.fontSize), 1.0) << size;
            }
        }
    }
}

} // namespace
