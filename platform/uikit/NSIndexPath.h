#pragma once

#include <compare>
#include <functional>
#include <iosfwd>
#include <string>

// The position of a row (tables) or an item (collections) within a section. A plain value:
// copy it freely; it orders by section, then row.
class NSIndexPath {
public:
    NSIndexPath() = default;
    NSIndexPath(long section, long row) : m_section(section), m_row(row) {}

    static NSIndexPath indexPathForRow(long row, long section) { return {section, row}; }
    static NSIndexPath indexPathForItem(long item, long section) { return {section, item}; }

    long section() const { return m_section; }
    long row() const { return m_row; }
    long item() const { return m_row; }

    auto operator<=>(const NSIndexPath&) const = default;

    // "{section, row}" (logs and test messages).
    std::string description() const;

private:
    long m_section = 0;
    long m_row = 0;
};

std::ostream& operator<<(std::ostream& stream, const NSIndexPath& path);

template <> struct std::hash<NSIndexPath> {
    size_t operator()(const NSIndexPath& path) const noexcept
    {
        return std::hash<long>()(path.section()) * 1'000'003u ^ std::hash<long>()(path.row());
    }
};
