#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a tap on a page reaches: the element hit and each element around it up to the root, with
// the attributes its click handlers are found by. The page renderer writes it (a Clickable
// message, answering ClickableAt); the web view reads it as outside bytes.
namespace ClickChain {

// Bounds on what a chain carries: the elements nearest the one hit, and attributes within their
// bound (a longer one is left out, not cut).
inline constexpr size_t kMaxElements = 256;
inline constexpr size_t kMaxIdBytes = 1024;
inline constexpr size_t kMaxHandlerBytes = size_t{16} << 10;

struct Element {
    std::string id;
    std::string onclick;
};

// The Clickable frame of `chain` (the element hit first), within the bounds.
std::string frame(const std::vector<Element>& chain);
// A Clickable message's body (kind first); nullopt when it is not one within the bounds.
std::optional<std::vector<Element>> read(std::string_view body);

} // namespace ClickChain
