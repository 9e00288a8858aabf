#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The one reader of the whole numbers a request sends (counts, pages, sizes, ids): ASCII decimal
// digits and nothing else. A fraction ("1.5"), an exponent ("1e2"), a sign ("+1", "-1"), spaces,
// full-width digits or an empty text read as nothing, never as the number they start with. A number
// too large for 64 bits reads as the largest one, so that a caller's upper bound refuses it.
std::optional<uint64_t> sandboxWholeNumberOf(const std::string& text);

// The same within [least, most]; nothing outside.
std::optional<uint64_t> sandboxWholeNumberOf(const std::string& text, uint64_t least, uint64_t most);
