#pragma once

class UITableViewCell;

// The rows of a table section drawn as one white card: each row gets a white background with thin
// grey lines on its left, bottom and right sides, and the first row of a section a top line too, so
// that the rows read as one card with lines between them. The cell is clipped to its bounds.
namespace CardOutline {

void outlineCell(UITableViewCell& cell, bool firstInSection, double lineWidth);

} // namespace CardOutline
