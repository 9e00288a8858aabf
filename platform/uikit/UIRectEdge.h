#pragma once

// Edges of a rectangle, combined as a mask: the edges a screen extends under bars, the edge a
// screen-edge pan starts from.
enum UIRectEdge : unsigned {
    UIRectEdgeNone = 0,
    UIRectEdgeTop = 1u << 0,
    UIRectEdgeLeft = 1u << 1,
    UIRectEdgeBottom = 1u << 2,
    UIRectEdgeRight = 1u << 3,
    UIRectEdgeAll = UIRectEdgeTop | UIRectEdgeLeft | UIRectEdgeBottom | UIRectEdgeRight,
};
