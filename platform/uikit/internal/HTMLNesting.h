#pragma once

#include <cstddef>
#include <string>

// Bounds how deep the elements of an HTML page nest before the page is laid out, whose layout
// recurses once a level: the tags of elements deeper than the bound are left out and their
// content joins the element at the bound. The nesting is counted from the tags as written, with
// the end tags HTML implies (a new paragraph, list item, cell or row closes the open one), and the
// count is never less than the depth a parser builds but for its few implied levels (html, body,
// a table's body and row).
namespace HTMLNesting {

inline constexpr size_t kMaximumDepth = 256;

// The page itself when it nests no deeper than `maximumDepth`.
std::string bounded(const std::string& html, size_t maximumDepth = kMaximumDepth);

} // namespace HTMLNesting
