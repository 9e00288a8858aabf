#pragma once

// Sizes in the 375 x 667 design space turned into points on the main screen: n units across are
// floor(W / 375 * n), n units down floor(H / 667 * n), the product rounded to single precision
// first (so the results match the phone's float arithmetic). Font sizes scale with the width.
namespace DesignSpace {

double screenWidth();
double screenHeight();
// Horizontal lengths (and square icons): floor(W / 375 * n).
double x(double n);
// Vertical lengths: floor(H / 667 * n).
double y(double n);
// A font size in design units scaled with the width: floor(size * W / 375).
double fontSize(double size);
// The same scaled with the height: floor(size * H / 667).
double fontSizeByHeight(double size);

} // namespace DesignSpace
